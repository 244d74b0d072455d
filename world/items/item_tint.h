#pragma once
// The tint rule shared by items and equipped items: four colours, where an unset second
// colour (all zero) makes every index show the first.
#include <array>

struct TItemTint {
    int Red = 255, Green = 255, Blue = 255;
};
using TItemTints = std::array<TItemTint, 4>;

// Index 0-3 picks a colour (0 whenever tint 2 is all zero); any other index gives white.
TItemTint TintForIndex(const TItemTints& tints, int index);
