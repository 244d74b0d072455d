/*
 * Expands a table of glyph row bytes into an image with one frame per glyph, built on the first
 * call and shared by later ones.
 */
#include "platform/graphics/builtin_font.h"

#include <cstdint>

namespace {

const uint8_t kGlyphRows[][9] = {
#include "platform/graphics/builtin_font_glyphs.inc"
};

std::shared_ptr<TPlatformImage> MakeFontImage()
{
    constexpr int count = sizeof kGlyphRows / sizeof kGlyphRows[0];
    auto image = TPlatformImage::Create(kBuiltInGlyphWidth, kBuiltInGlyphHeight, count, 0);
    for (int i = 0; i < count; ++i) {
        auto frame = image->Frame(i);
        // The highest bit is the leftmost pixel: 0xA0 sets x = 0 and x = 2.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 8; ++x)
                if (kGlyphRows[i][y] & (0x80 >> x)) frame->WritePixel(x, y, 0xFFFFFFFF);
    }
    return image;
}

}  // namespace

TPlatformImage& BuiltInFontImage()
{
    static std::shared_ptr<TPlatformImage> image = MakeFontImage();
    return *image;
}
