/*
 * Draws and measures text with bitmap glyphs, walking the decoded code points one at a time.
 * DrawText keeps a pen and style flags that inline tags change, while TextWidth and TextHeight
 * make the same kind of walk without drawing; all three resolve image tags through TagImage and
 * its shared cache. Characters pass through Shown before a glyph or width is looked up, so drawn
 * and measured text use the same substitutions. Measurements are in unscaled font units, whereas
 * DrawText multiplies its advances by the device scale. A change to how one walk treats a
 * character or tag usually has to be made in the others too.
 */
#include "engine/graphics/bitmap_font.h"

#include "engine/console/console.h"
#include "engine/graphics/text_tags.h"
#include "engine/log.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>

std::map<std::string, std::shared_ptr<TImage>> FontTagImageCache;

namespace {

// The scales stay at 1 for a tag that gives just a path.
struct TTagImage {
    std::shared_ptr<TImage> Image;
    float ScaleX = 1, ScaleY = 1;
};

// The image of an "img" tag with 1 or 3 parameters; false for any other tag.
bool TagImage(const TTextTag& tag, TTagImage& out)
{
    if (!EqualsIgnoreCase(tag.Name, "img") || (tag.Params.size() != 1 && tag.Params.size() != 3)) return false;
    const std::string& path = tag.Params[0];
    auto cached = FontTagImageCache.find(path);
    if (cached == FontTagImageCache.end()) {
        // Tagged text comes from maps, mods and scripts: its pictures stay inside the game's folders.
        std::shared_ptr<TImage> image;
        if (IsConfinedPath(path)) image = LoadImage(path, -1);
        else Log("Refused text image outside the game's folders \"" + path + "\"", 1);
        // A refused path is stored as null as well, so the refusal is logged once and not each
        // time the text is drawn or measured.
        cached = FontTagImageCache.emplace(path, image).first;
    }
    out.Image = cached->second;
    if (tag.Params.size() == 3) {
        // strtof gives 0 for text that is not a number, which makes the image take no width in the
        // line.
        out.ScaleX = std::strtof(tag.Params[1].c_str(), nullptr);
        out.ScaleY = std::strtof(tag.Params[2].c_str(), nullptr);
    }
    return true;
}

// A frame-timing section of the statistics overlay, closed however the scope is left.
class TFrameTimingScope {
public:
    explicit TFrameTimingScope(const char* name) { TConsole::BeginFrameTiming(name); }
    ~TFrameTimingScope() { TConsole::FinishFrameTiming(); }
    // A copy would finish the same timing section a second time when it was destroyed.
    TFrameTimingScope(const TFrameTimingScope&) = delete;
    TFrameTimingScope& operator=(const TFrameTimingScope&) = delete;
};

// A style name with parameters is not a style tag, so it changes nothing.
bool IsStyleTag(const TTextTag& tag, const char* name) { return tag.Params.empty() && EqualsIgnoreCase(tag.Name, name); }

}  // namespace

char32_t TBitmapFont::Shown(char32_t c) const
{
    // Escaped brackets reach this point as special codes, so they show as plain brackets without
    // having been read as the start of a tag. They are mapped before the glyph test, which covers
    // codes 1 to 255.
    if (c == kEscapedOpenBracket) return U'[';
    if (c == kEscapedCloseBracket) return U']';
    const bool hasGlyph = c >= 1 && c <= 255 && _glyphWidths[c - 1] > 0;
    // A character the font has no glyph for shows the font's stand-in box, when it has one.
    if (!hasGlyph && c >= U' ' && _glyphWidths[STAND_IN - 1] > 0) return STAND_IN;
    return c;
}

int TBitmapFont::GlyphWidth(char32_t c) const
{
    // The width is that of the substituted glyph, matching the frame DrawText picks. Codes outside
    // the table are 0 wide.
    c = Shown(c);
    return c >= 1 && c <= 255 ? _glyphWidths[c - 1] : 0;
}

void TBitmapFont::SetGlyphWidth(int index, int width)
{
    // Indexes outside 0 to 254 are ignored, so a bad entry cannot write past the table.
    if (index >= 0 && index < static_cast<int>(_glyphWidths.size())) _glyphWidths[index] = width;
}

void TBitmapFont::DrawText(const std::string& text, float x, float y, int tags)
{
    TFrameTimingScope timing("Draw Text");
    TGraphicsDevice& device = CurrentGraphics();
    // Scale and colour are copied before any tag changes the device: image tags go back to this
    // scale, and "/c" goes back to this colour, not to the one before the latest "c" tag.
    const float sx = device.State().ScaleX, sy = device.State().ScaleY;
    const int startRed = device.State().Red, startGreen = device.State().Green, startBlue = device.State().Blue;
    float penX = x, penY = y;
    TImage* glyphs = Image.get();
    bool bold = false, italic = false, underline = false, shadow = false, outline = false;
    // Bold and italic are separate flags, so closing one keeps the other. A style without an image
    // leaves glyphs null: nothing is drawn for it, but the pen still advances.
    auto restyle = [&] {
        glyphs = bold ? (italic ? BoldItalicImage.get() : BoldImage.get()) : (italic ? ItalicImage.get() : Image.get());
    };

    std::u32string chars = Utf8ToCodePoints(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c == U'\n') {
            penX = x;
            penY += (LineHeight() + HeightExtra) * sy;
            continue;
        }
        if (c == U'\t') {
            // A tab is a fixed four spaces wide, not a jump to a column. TextWidth and
            // CharPosition count it the same way.
            penX += 4 * GlyphWidth(U' ') * sx;
            continue;
        }
        if (c == U'[' && tags) {
            TTextTag tag;
            // A bracket that does not open a valid tag is dropped: it draws nothing here and adds
            // no width in TextWidth. The text after it is handled as usual.
            if (!ParseTextTag(chars, i, tag)) continue;
            // The loop's own increment then moves past the tag's last character.
            i = tag.End;
            TTagImage tagImage;
            if (EqualsIgnoreCase(tag.Name, "c") && tag.Params.size() == 3) {
                device.SetColor(TextToInt(tag.Params[0]), TextToInt(tag.Params[1]), TextToInt(tag.Params[2]));
            } else if (IsStyleTag(tag, "/c")) {
                device.SetColor(startRed, startGreen, startBlue);
            } else if (IsStyleTag(tag, "b") || IsStyleTag(tag, "/b")) {
                // One branch serves both forms: a name starting with a slash switches the style
                // off.
                bold = tag.Name[0] != '/';
                restyle();
            } else if (IsStyleTag(tag, "i") || IsStyleTag(tag, "/i")) {
                italic = tag.Name[0] != '/';
                restyle();
            } else if (IsStyleTag(tag, "u") || IsStyleTag(tag, "/u")) {
                underline = tag.Name[0] != '/';
            } else if (IsStyleTag(tag, "s") || IsStyleTag(tag, "/s")) {
                shadow = tag.Name[0] != '/';
            } else if (IsStyleTag(tag, "o") || IsStyleTag(tag, "/o")) {
                outline = tag.Name[0] != '/';
            } else if (TagImage(tag, tagImage) && tagImage.Image) {
                device.SetScale(tagImage.ScaleX * sx, tagImage.ScaleY * sy);
                tagImage.Image->Draw(penX, penY, 0);
                device.SetScale(sx, sy);
                // Advance as far as TextWidth measures the image, so drawn and measured lines agree.
                penX += tagImage.Image->Width * tagImage.ScaleX * sx;
            }
            continue;
        }
        // Frames start at character code 1, so "A" (65) is frame 64. Code 0 becomes -1 and is
        // rejected by the range test below.
        int frame = static_cast<int>(Shown(c)) - 1;
        int width = GlyphWidth(c);
        if (glyphs && frame >= 0 && frame < glyphs->FrameCount) {
            if (shadow || outline) {
                // The state is copied by value because the next line changes the colour. The glyph
                // needs the colour in force now, which a tag may have set, so the starting colour
                // would be wrong here.
                const TDrawState saved = device.State();
                device.SetColor(0, 0, 0);
                if (shadow) glyphs->Draw(penX + 1, penY + 1, frame);
                if (outline)
                    for (int j = -1; j <= 1; ++j)
                        for (int k = -1; k <= 1; ++k) glyphs->Draw(penX + j, penY + k, frame);
                // The outline drew nine copies shifted by -1 to 1 each way; the glyph drawn next
                // covers the middle one.
                device.SetColor(saved.Red, saved.Green, saved.Blue);
            }
            glyphs->Draw(penX, penY, frame);
            if (underline) device.DrawLine(penX, penY + LineHeight(), penX + width * sx, penY + LineHeight(), true);
        }
        penX += width * sx;
    }
}

int TBitmapFont::TextWidth(const std::string& text, int tags) const
{
    TFrameTimingScope timing("Measure Text");
    int line = 0, result = 0;
    std::u32string chars = Utf8ToCodePoints(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c == U'\n') {
            line = 0;
        } else if (c == U'\t') {
            line += 4 * GlyphWidth(U' ');
        } else if (c == U'[' && tags) {
            TTextTag tag;
            if (ParseTextTag(chars, i, tag)) {
                i = tag.End;
                TTagImage tagImage;
                if (TagImage(tag, tagImage) && tagImage.Image)
                    line = static_cast<int>(line + tagImage.Image->Width * tagImage.ScaleX);
            }
        } else {
            line += GlyphWidth(c);
        }
        // Taking the maximum after each character lets a last line without a line feed count. With
        // glyphs 5 wide, "ab", a line feed and "c" measure 10.
        result = std::max(result, line);
    }
    return result;
}

int TBitmapFont::TextHeight(const std::string& text, int tags) const
{
    TFrameTimingScope timing("Measure Text");
    // Counting starts with one line, so empty text is one line high.
    int result = LineHeight();
    std::u32string chars = Utf8ToCodePoints(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\n') {
            result += LineHeight() + HeightExtra;
        } else if (chars[i] == U'[' && tags) {
            TTextTag tag;
            if (!ParseTextTag(chars, i, tag)) continue;
            i = tag.End;
            TTagImage tagImage;
            if (TagImage(tag, tagImage) && tagImage.Image && tagImage.Image->Height * tagImage.ScaleY > result)
                result = static_cast<int>(tagImage.ScaleY * tagImage.Image->Height);
        }
    }
    return result;
}

void TBitmapFont::CharPosition(const std::string& text, int index, int& x, int& y) const
{
    // x is both the start and the result, so the start is kept for returning to at each line feed.
    // y is purely an output, counted from 0.
    const int startX = x;
    int penX = x, total = 0;
    std::u32string chars = Utf8ToCodePoints(text);
    // The index counts code points, not bytes. Negative values act as 0, and values past the end
    // give the position after the last character.
    std::size_t end = std::min<std::size_t>(chars.size(), static_cast<std::size_t>(std::max(0, index)));
    for (std::size_t i = 0; i < end; ++i) {
        char32_t c = chars[i];
        if (c == U'\n') {
            penX = startX;
            total += LineHeight();
        } else if (c == U'\t') {
            penX += 4 * GlyphWidth(U' ');
        } else if (c == U'[') {
            // Tags are skipped by looking for the closing bracket, without being parsed. With no
            // closing bracket, just the opening one is passed over, at no width.
            std::size_t close = chars.find(U']', i);
            if (close != std::u32string::npos) i = close;
        } else {
            penX += GlyphWidth(c);
        }
    }
    x = penX;
    y = total;
}

void DrawText(const std::string& text, float x, float y, TBitmapFont& font, int tags) { font.DrawText(text, x, y, tags); }
int TextWidth(const std::string& text, TBitmapFont& font, int tags) { return font.TextWidth(text, tags); }
int TextHeight(const std::string& text, TBitmapFont& font, int tags) { return font.TextHeight(text, tags); }
// The caller must set x to the start of the line first; whatever y held is overwritten.
void TextCharPosition(const std::string& text, int index, int& x, int& y, TBitmapFont& font)
{
    font.CharPosition(text, index, x, y);
}
std::shared_ptr<TBitmapFont> LoadFont(const std::string& path) { return TBitmapFont::LoadFromINI(path); }
