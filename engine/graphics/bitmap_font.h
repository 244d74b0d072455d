#pragma once
// Bitmap fonts: four glyph images (normal, bold, italic, bold italic; frame = character
// code - 1) and a table of advance widths. Text may carry inline tags (text_tags.h) that
// switch colour and styles or place a small image in the line.
#include "engine/graphics/image.h"
#include "platform/object.h"

#include <array>
#include <map>
#include <memory>
#include <string>

class TBitmapFont : public TObject {
public:
    TBitmapFont() { _glyphWidths.fill(0); }

    void DrawText(const std::string& text, float x, float y, int tags);
    int TextWidth(const std::string& text, int tags) const;
    int TextHeight(const std::string& text, int tags) const;
    // Pen position before character index: x in from the caller's start, out the pen's x.
    void CharPosition(const std::string& text, int index, int& x, int& y) const;
    static std::shared_ptr<TBitmapFont> LoadFromINI(const std::string& path);

    // Advance width of a character as drawn: its glyph's, else the stand-in's (0 for control
    // codes, and for any character in a font without a stand-in).
    int GlyphWidth(char32_t c) const;
    void SetGlyphWidth(int index, int width);

    std::shared_ptr<TImage> Image;
    std::shared_ptr<TImage> ItalicImage;
    std::shared_ptr<TImage> BoldImage;
    std::shared_ptr<TImage> BoldItalicImage;
    std::array<int, 255> _glyphWidths;
    int HeightExtra = 0;

    // The glyph drawn for characters the font has none of: code 127, a box, in our fonts.
    static constexpr char32_t STAND_IN = 127;

private:
    int LineHeight() const { return Image ? Image->Height : 0; }
    // The character whose glyph shows c.
    char32_t Shown(char32_t c) const;
};

// Images placed by "[img=...]" tags, by path, shared by every font; a path that failed to
// load stays null here so it is tried once.
extern std::map<std::string, std::shared_ptr<TImage>> FontTagImageCache;

void DrawText(const std::string& text, float x, float y, TBitmapFont& font, int tags);
int TextWidth(const std::string& text, TBitmapFont& font, int tags);
int TextHeight(const std::string& text, TBitmapFont& font, int tags);
void TextCharPosition(const std::string& text, int index, int& x, int& y, TBitmapFont& font);
std::shared_ptr<TBitmapFont> LoadFont(const std::string& path);
// The text cut to fit width with the suffix appended; empty when nothing fits.
std::string LimitText(const std::string& text, int width, TBitmapFont& font, const std::string& suffix);
// The text with line feeds put in so that lines fit width: at a line's last blank, inside a
// word only when the word is longer than the line.
std::string WordWrap(const std::string& text, int width, TBitmapFont& font);
// The text word-wrapped to width with as many lines as fit height; when lines are left out,
// the last one kept ends in "..." (cut as LimitText cuts). Empty when not one line fits.
std::string FitTextInBox(const std::string& text, int width, int height, TBitmapFont& font);
