#include "frontend/profile/engine_profile.h"

#include "frontend/profile/profile.h"

namespace {

// At namespace scope rather than inside the function: the engine's clean-up also runs from the
// exit hooks, after a normal end, and must still find the profile there to autosave it. An
// object made on first use would already be destroyed by then.
Ref<TProfile> engineProfile;

}  // namespace

Ref<TProfile>& EngineProfile() { return engineProfile; }
