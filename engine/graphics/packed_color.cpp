/*
 * Packs, unpacks and reorders colour channels, shifting unsigned values because an alpha of 128 or
 * more makes the int negative and a signed right shift would spread its sign bit.
 */
#include "engine/graphics/packed_color.h"

#include <algorithm>

int32_t CombineColor(int red, int green, int blue, float alpha)
{
    uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255);
    uint32_t packed = (a << 24) | (static_cast<uint32_t>(std::clamp(red, 0, 255)) << 16) |
                      (static_cast<uint32_t>(std::clamp(green, 0, 255)) << 8) | static_cast<uint32_t>(std::clamp(blue, 0, 255));
    return static_cast<int32_t>(packed);
}

void SplitColor(int32_t color, int& red, int& green, int& blue, int& alpha)
{
    uint32_t c = static_cast<uint32_t>(color);
    alpha = static_cast<int>(c >> 24);
    red = static_cast<int>((c >> 16) & 0xFF);
    green = static_cast<int>((c >> 8) & 0xFF);
    blue = static_cast<int>(c & 0xFF);
}

int32_t SwapRBColor(int32_t color)
{
    uint32_t c = static_cast<uint32_t>(color);
    // Alpha and green keep their places: 0xFF112233 becomes 0xFF332211, and a second call restores
    // it.
    return static_cast<int32_t>((c & 0xFF00FF00) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16));
}
