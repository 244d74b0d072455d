/*
 * Builds a font from its INI file: the settings are read into a temporary config object, four
 * glyph images are loaded from them, and the advance widths are copied into the font's table. The
 * config is dropped on return.
 */
#include "engine/graphics/bitmap_font_config.h"

#include "engine/graphics/bitmap_font.h"
#include "engine/log.h"
#include "engine/text_format.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace {

std::shared_ptr<TImage> LoadGlyphs(const std::string& url, int width, int height, int hSpace, int vSpace, int flags)
{
    return TImage::Load(url, width, height, hSpace, vSpace, flags);
}

}  // namespace

std::shared_ptr<TBitmapFont> TBitmapFont::LoadFromINI(const std::string& path)
{
    auto config = std::make_shared<TBitmapFontConfig>();
    try {
        config->Load(path);
    } catch (const TStreamReadException&) {
        // A file that cannot be read gives a null font, so callers have to test the result.
        Log("Failed to load font \"" + path + "\"", 1);
        return nullptr;
    }
    auto font = std::make_shared<TBitmapFont>();
    const TBitmapFontConfig& c = *config;
    font->Image = LoadGlyphs(c.Normal_URL, c.Normal_FrameWidth, c.Normal_FrameHeight, c.Normal_FrameHSpace,
                             c.Normal_FrameVSpace, c.Normal_Flags);
    font->BoldImage = LoadGlyphs(c.Bold_URL, c.Bold_FrameWidth, c.Bold_FrameHeight, c.Bold_FrameHSpace,
                                 c.Bold_FrameVSpace, c.Bold_Flags);
    font->ItalicImage = LoadGlyphs(c.Italic_URL, c.Italic_FrameWidth, c.Italic_FrameHeight, c.Italic_FrameHSpace,
                                   c.Italic_FrameVSpace, c.Italic_Flags);
    font->BoldItalicImage = LoadGlyphs(c.BoldItalic_URL, c.BoldItalic_FrameWidth, c.BoldItalic_FrameHeight,
                                       c.BoldItalic_FrameHSpace, c.BoldItalic_FrameVSpace, c.BoldItalic_Flags);
    font->HeightExtra = c.Height_Extra;
    // Characters without an entry keep the width 0 set by the constructor, which Shown takes as
    // having no glyph.
    for (const std::string& entry : c.Glyphs_Glyph) {
        std::vector<std::string> parts = SplitString(entry, ',', true);
        // An entry needs exactly two parts, or it is skipped. "64,9" gives character code 65, "A",
        // an advance of 9.
        if (parts.size() != 2) continue;
        font->SetGlyphWidth(TextToInt(parts[0]), TextToInt(parts[1]));
    }
    return font;
}
