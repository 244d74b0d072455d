#pragma once
// A font for tests that measure or place text: every printable glyph, the blank among them, is
// 6 pixels wide on a blank 8 x 10 frame, in each of the four styles.
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"
#include "platform/graphics/platform_image.h"

#include <memory>

inline std::shared_ptr<TBitmapFont> SixPixelGlyphFont()
{
    auto font = std::make_shared<TBitmapFont>();
    for (auto* image : {&font->Image, &font->BoldImage, &font->ItalicImage, &font->BoldItalicImage}) {
        *image = std::make_shared<TImage>();
        (*image)->_image = TPlatformImage::Create(8, 10, 255, 0);
        (*image)->Width = 8;
        (*image)->Height = 10;
        (*image)->FrameCount = 255;
        (*image)->SyncAnimationList();
    }
    for (int c = 32; c < 127; ++c) font->SetGlyphWidth(c - 1, 6);
    return font;
}
