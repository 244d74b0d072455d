#pragma once
// Sounds the in-game state plays for the local player; a hosting process plays none.
#include <string>

void PlayGameSound(const std::string& path);
