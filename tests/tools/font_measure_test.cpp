#include "tools/build_tools/font_measure.h"

#include "build_tools_test_support.h"
#include "platform/graphics/pixmap.h"
#include "tools/build_tools/build_modes.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t INK = 0xFF000000u;

// An 8 x 8 frame with ink in the given columns (one pixel each, on different rows).
TPixmap GlyphWithInk(std::initializer_list<int> columns)
{
    TPixmap frame(MEASURED_GLYPH_SIZE, MEASURED_GLYPH_SIZE);
    frame.Clear(0);
    int row = 0;
    for (int column : columns) frame.WritePixel(column, row++ % MEASURED_GLYPH_SIZE, INK);
    return frame;
}

}  // namespace

TEST(FontMeasureTest, GlyphWidthRunsFromTheLeftEdgeToTheEndOfTheFirstInkedRun)
{
    struct Case {
        std::initializer_list<int> ink;
        int width;
    };
    const Case cases[] = {
        {{2, 3, 4, 5, 6}, 7},  // ink from column 2 over 5 columns
        {{0}, 1},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {{1, 2, 5, 6}, 3},  // a gap ends the glyph; later ink does not count
        {{}, 8},            // no ink: the full frame
    };
    for (const Case& c : cases) EXPECT_EQ(MeasureGlyph(GlyphWithInk(c.ink)), c.width);
}

TEST(FontMeasureTest, OnlyAlphaMakesInk)
{
    TPixmap frame(MEASURED_GLYPH_SIZE, MEASURED_GLYPH_SIZE);
    frame.Clear(0x00FFFFFFu);
    frame.WritePixel(3, 0, 0x01000000u);
    EXPECT_EQ(MeasureGlyph(frame), 4);
}

namespace {

class MeasureFontModeTest : public BuildToolsTest {};

TEST_F(MeasureFontModeTest, PrintsOneGlyphLinePerFrame)
{
    // Two 8 x 8 frames side by side with a pixel between them; the mask colour is no ink.
    TPixmap picture(2 * MEASURED_GLYPH_SIZE + 2 * MEASURED_GLYPH_SPACING, MEASURED_GLYPH_SIZE + MEASURED_GLYPH_SPACING);
    picture.Clear(0);
    for (int x = 2; x <= 6; ++x) picture.WritePixel(x, 4, INK);
    picture.WritePixel(MEASURED_GLYPH_SIZE + MEASURED_GLYPH_SPACING, 0, 0xFFFF00FFu);
    std::filesystem::create_directories("Bin/Fonts");
    ASSERT_TRUE(SavePixmapPNG(picture, "Bin/Fonts/small.png"));

    EXPECT_EQ(RunCapturing([] { return RunMeasureFont("Bin\\Fonts\\small.png"); }),
              (std::vector<std::string>{"", "---- Measuring font ----", "glyph = 0,7", "glyph = 1,8"}));
    EXPECT_EQ(Status, 0);

    EXPECT_EQ(RunCapturing([] { return RunMeasureFont("Bin\\Fonts\\missing.png"); }).back(),
              "Unable to load the font image \"Bin\\Fonts\\missing.png\".");
    EXPECT_EQ(Status, 1);
}

}  // namespace
