/*
 * Checks TPixmap's pixel operations and PNG coding on pictures small enough to work out by hand,
 * then the built-in font through a device that records its draw calls. Pixels are 32-bit values
 * with alpha in the top byte, followed by red, green and blue.
 */
#include "platform/graphics/pixmap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(Pixmap, PngRoundTripKeepsEveryPixelAndAlpha)
{
    TPixmap pixmap(3, 2);
    const uint32_t colors[] = {0xFF102030, 0x80FF0000, 0x00000000, 0xFFFFFFFF, 0x4000FF00, 0xFF0000FF};
    // Fills row by row: i = 4 goes to x = 1, y = 1.
    for (int i = 0; i < 6; ++i) pixmap.WritePixel(i % 3, i / 3, colors[i]);
    std::vector<uint8_t> png = EncodePNG(pixmap);
    ASSERT_FALSE(png.empty());
    auto decoded = DecodePNG(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Pixels(), pixmap.Pixels());
}

TEST(Pixmap, BadPngBytesGiveNull)
{
    // Starts with the first four bytes of the PNG signature and then departs from it, so a
    // matching start alone must not be enough.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(DecodePNG(junk, sizeof junk), nullptr);
    EXPECT_EQ(DecodePNG(nullptr, 0), nullptr);
}

TEST(Pixmap, ReadsAndWritesOutsideAreHarmless)
{
    TPixmap pixmap(2, 2);
    // x = 2 is just past the row; in a row-by-row buffer an unchecked write would land on pixel
    // (0, 1), which the loop below would notice.
    pixmap.WritePixel(2, 0, 0xFFFFFFFF);
    pixmap.WritePixel(-1, 0, 0xFFFFFFFF);
    EXPECT_EQ(pixmap.ReadPixel(5, 5), 0u);
    for (uint32_t p : pixmap.Pixels()) EXPECT_EQ(p, 0u);
}

TEST(Pixmap, WindowCopiesAndFillsOutsideWithZero)
{
    TPixmap pixmap(2, 2);
    pixmap.Clear(0xFF112233);
    auto part = pixmap.Window(1, 1, 2, 2);
    EXPECT_EQ(part->ReadPixel(0, 0), 0xFF112233u);
    // Window pixel (1, 1) is source pixel (2, 2), outside the 2 by 2 picture; only window pixel
    // (0, 0) overlaps it.
    EXPECT_EQ(part->ReadPixel(1, 1), 0u);
}

TEST(Pixmap, ResizeOfOneColourKeepsTheColour)
{
    TPixmap pixmap(8, 6);
    pixmap.Clear(0xFF336699);
    auto small = pixmap.Resized(3, 2);
    ASSERT_EQ(small->Width(), 3);
    for (uint32_t p : small->Pixels()) EXPECT_EQ(p, 0xFF336699u);
}

TEST(Pixmap, MaskMakesMaskColourTransparent)
{
    TPixmap pixmap(2, 1);
    pixmap.WritePixel(0, 0, 0xFFFF00FF);
    // Differs from the mask by one step of blue, so the match must be exact. The mask carries no
    // alpha, yet it matches the opaque pixel beside this one.
    pixmap.WritePixel(1, 0, 0xFFFF00FE);
    pixmap.ApplyMask(0xFF00FF);
    EXPECT_EQ(pixmap.ReadPixel(0, 0), 0u);
    EXPECT_EQ(pixmap.ReadPixel(1, 0), 0xFFFF00FEu);
}

TEST(Pixmap, OpaqueBoundsHoldEveryPixelNotWhollyTransparent)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> drawn;  // pixels given alpha 1, the faintest there is
        // Left, top, width, height: points (1, 4) and (6, 0) span columns 1 to 6 and rows 0 to 4,
        // hence {1, 0, 6, 5}.
        TPixmap::TBounds bounds;
    } cases[] = {
        {"nothing drawn", {}, {}},
        {"one pixel", {{3, 2}}, {3, 2, 1, 1}},
        {"corners far apart", {{1, 4}, {6, 0}}, {1, 0, 6, 5}},
        {"the whole picture", {{0, 0}, {7, 5}}, {0, 0, 8, 6}},
    };
    for (const auto& c : cases) {
        TPixmap pixmap(8, 6);
        pixmap.Clear(0x00FFFFFF);  // coloured, but wholly transparent
        for (const auto& [x, y] : c.drawn) pixmap.WritePixel(x, y, 0x01000000);
        EXPECT_EQ(pixmap.OpaqueBounds(), c.bounds) << c.what;
    }
}

#include "platform/graphics/builtin_font.h"
#include "platform/graphics/null_graphics.h"

TEST(BuiltInText, DrawsOneGlyphFramePerPrintableCharacter)
{
    TRecordingGraphics device(100, 100);
    device.SetScale(2, 1);
    device.DrawText("Hi \x01!", 10, 5);
    ASSERT_EQ(device.Calls.size(), 4u);  // the control character is skipped, its space kept
    // Frames count from the space, character 32, so 'H' (72) is frame 40.
    EXPECT_EQ(device.Calls[0].Frame, 'H' - 32);
    EXPECT_EQ(device.Calls[1].X, 10 + 2 * kBuiltInGlyphWidth);
    EXPECT_EQ(device.Calls[3].Frame, '!' - 32);
    // '!' is the fifth character, so four advances of twice the glyph width precede it: 4 * 2 = 8.
    EXPECT_EQ(device.Calls[3].X, 10 + 8 * kBuiltInGlyphWidth);
    EXPECT_EQ(TGraphicsDevice::BuiltInTextWidth("abc"), 3 * kBuiltInGlyphWidth);
    // The glyphs are real shapes: the H has ink in its top-left pixel, the blank none.
    EXPECT_EQ(BuiltInFontImage().Frame('H' - 32)->ReadPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BuiltInFontImage().Frame(0)->ReadPixel(0, 0), 0u);
}
