#pragma once
// Colours packed into one 32-bit int: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
#include <cstdint>

// red, green, blue clamped to 0-255; alpha clamped to 0.0-1.0, times 255, truncated.
int32_t CombineColor(int red, int green, int blue, float alpha);
void SplitColor(int32_t color, int& red, int& green, int& blue, int& alpha);
int32_t SwapRBColor(int32_t color);
