#pragma once
// The drawing layer's own font: printable ASCII, 6 x 10 pixel cells, white on clear, so text
// can be drawn before (or without) any font file.
#include "platform/graphics/platform_image.h"

constexpr int kBuiltInGlyphWidth = 6;
constexpr int kBuiltInGlyphHeight = 10;

// Frame i holds character 32 + i.
TPlatformImage& BuiltInFontImage();
