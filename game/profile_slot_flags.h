#pragma once
// The loadout-slot switches that scripts set for a map (SetProfileSlotEnabled): 1 lets the
// item equipped in that profile slot grant its starting weapon. Indexed like the profile's
// slots (0 head, 1 weapon, 2 accessory); every game-mode reset turns the first two on again,
// and the full game-state block carries those two to the clients.
#include <array>
#include <cstdint>

extern std::array<int32_t, 3> ProfileSlotFlags;
