#pragma once
// The local player's profile, which the engine makes at start-up, loads from the profile file
// and saves at exit; null before start-up made it (and in the other program modes).
#include "platform/object.h"

class TProfile;

Ref<TProfile>& EngineProfile();
