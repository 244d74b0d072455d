/*
 * Defines the three loadout-slot switches, which start at 1.
 */
#include "game/profile_slot_flags.h"

std::array<int32_t, 3> ProfileSlotFlags = {1, 1, 1};
