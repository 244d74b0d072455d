#pragma once
// The three equipped slots of a profile, stored by index, and the switches that let scripts
// turn a slot off for a map (SetProfileSlotEnabled): only the items of enabled slots lend
// their status factors and starting equipment. The in-game state owns the switches and hands
// them over through ProfileSlotFlagsSource(); until it does, every slot is enabled.
#include <array>
#include <cstdint>
#include <functional>

constexpr int32_t PROFILE_SLOT_HEAD = 0;
constexpr int32_t PROFILE_SLOT_WEAPON = 1;
constexpr int32_t PROFILE_SLOT_ACCESSORY = 2;
constexpr int32_t PROFILE_SLOT_COUNT = 3;

// One switch per slot index, 0 = off.
using TProfileSlotFlags = std::array<int32_t, PROFILE_SLOT_COUNT>;

std::function<TProfileSlotFlags()>& ProfileSlotFlagsSource();
TProfileSlotFlags CurrentProfileSlotFlags();
