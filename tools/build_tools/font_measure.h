#pragma once
// Measures the glyphs of a font image for the "Glyphs" section of a font INI.
#include <string>

class TPixmap;

// Glyph frames are 8 x 8 pixels with 1 pixel between them.
constexpr int MEASURED_GLYPH_SIZE = 8;
constexpr int MEASURED_GLYPH_SPACING = 1;

// The columns from the left edge to the end of the first run of inked columns (a pixel
// with alpha above 0 inks its column); a frame without ink measures its full width.
int MeasureGlyph(const TPixmap& frame);
// Prints "glyph = " frame "," width for every frame of the image, ready to paste into a
// font INI. Stops the mode when the image cannot be loaded.
void MeasureFont(const std::string& path);
