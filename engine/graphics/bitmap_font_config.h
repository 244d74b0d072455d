#pragma once
// Font INI files: four glyph pictures with their frame layouts, the extra line spacing and
// the glyph advance widths ("index,width", index = character code - 1).
#include "engine/ini_file.h"

#include <cstdint>
#include <string>
#include <vector>


class TBitmapFontConfig : public TINIFile {
public:
    std::string Normal_URL, Bold_URL, Italic_URL, BoldItalic_URL;
    int32_t Normal_FrameWidth = 0, Bold_FrameWidth = 0, Italic_FrameWidth = 0, BoldItalic_FrameWidth = 0;
    int32_t Normal_FrameHeight = 0, Bold_FrameHeight = 0, Italic_FrameHeight = 0, BoldItalic_FrameHeight = 0;
    int32_t Normal_FrameHSpace = 0, Bold_FrameHSpace = 0, Italic_FrameHSpace = 0, BoldItalic_FrameHSpace = 0;
    int32_t Normal_FrameVSpace = 0, Bold_FrameVSpace = 0, Italic_FrameVSpace = 0, BoldItalic_FrameVSpace = 0;
    int32_t Normal_Flags = -1, Bold_Flags = -1, Italic_Flags = -1, BoldItalic_Flags = -1;
    int32_t Height_Extra = 0;
    std::vector<std::string> Glyphs_Glyph;
};
