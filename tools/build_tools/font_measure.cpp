/*
 * Loads a font image as a series of frames and prints a width for each, found by testing pixel
 * columns from the left until the first blank one after ink.
 */
#include "tools/build_tools/font_measure.h"

#include "engine/graphics/image.h"
#include "platform/graphics/pixmap.h"
#include "tools/build_tools/build_output.h"

namespace {

bool ColumnHasInk(const TPixmap& frame, int x)
{
    for (int y = 0; y < frame.Height(); ++y)
        if ((frame.ReadPixel(x, y) >> 24) > 0) return true;
    return false;
}

}  // namespace

int MeasureGlyph(const TPixmap& frame)
{
    int width = 0;
    bool inked = false;
    // Blank columns before the ink count too: ink in columns 2 to 4 of 8 gives 5, since column 5
    // ends the loop before it is counted.
    for (int x = 0; x < frame.Width(); ++x) {
        if (ColumnHasInk(frame, x))
            inked = true;
        else if (inked)
            break;
        ++width;
    }
    return width;
}

void MeasureFont(const std::string& path)
{
    auto image = TImage::Load(path, MEASURED_GLYPH_SIZE, MEASURED_GLYPH_SIZE, MEASURED_GLYPH_SPACING,
                              MEASURED_GLYPH_SPACING, -1);
    if (!image) throw TBuildFailure("Unable to load the font image \"" + path + "\".");
    for (int frame = 0; frame < image->FrameCount; ++frame)
        PrintLine("glyph = " + std::to_string(frame) + "," + std::to_string(MeasureGlyph(*image->_image->Frame(frame))));
}
