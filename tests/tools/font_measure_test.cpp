#include "tools/build_tools/font_measure.h"

#include "platform/graphics/pixmap.h"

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
