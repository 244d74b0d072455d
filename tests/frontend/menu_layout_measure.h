#pragma once
// What a menu element, screen or dialog put on the screen, read back from the recording
// drawing device in the menu's virtual resolution: the boxes of its pictures and panels, and
// its texts as lines of glyphs measured with the font that drew them, each with the clip it
// was drawn in, and in what order and how opaquely each was laid on. The layout test compares
// these boxes with the window, their panels and one another.
#include "engine/graphics/bitmap_font.h"
#include "platform/graphics/null_graphics.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <string>
#include <vector>

struct TLayoutBox {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

    bool Empty() const { return X1 - X0 <= 0 || Y1 - Y0 <= 0; }
    // Half a pixel is rounding, not a fault.
    bool Inside(const TLayoutBox& outer) const
    {
        return X0 >= outer.X0 - 0.5f && Y0 >= outer.Y0 - 0.5f && X1 <= outer.X1 + 0.5f && Y1 <= outer.Y1 + 0.5f;
    }
    bool Overlaps(const TLayoutBox& other) const
    {
        return std::min(X1, other.X1) - std::max(X0, other.X0) > 0.5f &&
               std::min(Y1, other.Y1) - std::max(Y0, other.Y0) > 0.5f;
    }
    TLayoutBox Clipped(const TLayoutBox& clip) const
    {
        return {std::max(X0, clip.X0), std::max(Y0, clip.Y0), std::min(X1, clip.X1), std::min(Y1, clip.Y1)};
    }
    void Include(const TLayoutBox& other)
    {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        X0 = std::min(X0, other.X0), Y0 = std::min(Y0, other.Y0);
        X1 = std::max(X1, other.X1), Y1 = std::max(Y1, other.Y1);
    }
    std::string Describe() const
    {
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return "(" + n(X0) + "," + n(Y0) + ")-(" + n(X1) + "," + n(Y1) + ")";
    }
};

inline TLayoutBox BoxOf(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

// A line of text: glyphs of one font drawn one after another on one baseline.
struct TDrawnText {
    std::string Text;
    TLayoutBox Box;   // the ink of its glyphs
    TLayoutBox Clip;  // the clip of its glyphs
    std::size_t Order = 0;  // the call that drew its first glyph
    std::string Inkless;    // characters other than blanks whose glyph drew no ink
};

struct TDrawnPicture {
    const TPlatformImage* Image = nullptr;  // null for a filled rectangle
    TLayoutBox Box;
    TLayoutBox Clip;
    std::size_t Order = 0;
    float Opacity = 1;  // what it hides of what lies under it, at its most transparent pixel
};

struct TDrawing {
    std::vector<TDrawnText> Texts;
    std::vector<TDrawnPicture> Pictures;

    // Everything drawn, as far as its clip lets it show.
    TLayoutBox Bounds() const
    {
        TLayoutBox bounds;
        for (const auto& text : Texts) bounds.Include(text.Box.Clipped(text.Clip));
        for (const auto& picture : Pictures) bounds.Include(picture.Box.Clipped(picture.Clip));
        return bounds;
    }
};

class TLayoutReader {
public:
    // The fonts whose glyph pictures count as text.
    explicit TLayoutReader(const std::vector<TBitmapFont*>& fonts)
    {
        for (TBitmapFont* font : fonts) {
            if (!font) continue;
            for (const auto& image : {font->Image, font->BoldImage, font->ItalicImage, font->BoldItalicImage})
                if (image && image->_image) fonts_[image->_image.get()] = font;
        }
    }

    // Reads the calls the device recorded; window pixels are turned into the virtual resolution.
    TDrawing Read(const TRecordingGraphics& device) const
    {
        const float toVirtualX = device.VirtualWidth() / static_cast<float>(device.Width());
        const float toVirtualY = device.VirtualHeight() / static_cast<float>(device.Height());
        const auto& calls = device.Calls;
        TDrawing drawing;
        TDrawnText* line = nullptr;
        float penX = 0, penY = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const TDrawCall& call = calls[i];
            const TDrawState& s = call.State;
            const TLayoutBox clip = BoxOf(static_cast<float>(s.ViewportX) * toVirtualX, static_cast<float>(s.ViewportY) * toVirtualY,
                                          static_cast<float>(s.ViewportWidth) * toVirtualX,
                                          static_cast<float>(s.ViewportHeight) * toVirtualY);
            const auto font = call.Image ? fonts_.find(call.Image) : fonts_.end();
            if (call.Kind == TDrawKind::Image && font != fonts_.end()) {
                if (Decoration(calls, i)) continue;
                const TBitmapFont& glyphs = *font->second;
                const char32_t character = static_cast<char32_t>(call.Frame + 1);
                const float x = call.X + s.OriginX - call.Image->HandleX * s.ScaleX;
                const float y = call.Y + s.OriginY - call.Image->HandleY * s.ScaleY;
                const float advance = static_cast<float>(glyphs.GlyphWidth(character)) * s.ScaleX;
                const bool follows = line && std::fabs(y - penY) < 0.01f && std::fabs(x - penX) < 0.01f;
                if (!follows) {
                    drawing.Texts.push_back({"", {}, clip, i, ""});
                    line = &drawing.Texts.back();
                }
                const std::string utf8 = CodePointsToUtf8(std::u32string(1, character));
                line->Text += utf8;
                const TLayoutBox ink = InkBox(*call.Image, call.Frame, x, y, s.ScaleX, s.ScaleY);
                if (ink.Empty() && !IsBlank(character)) line->Inkless += utf8;
                line->Box.Include(ink);
                line->Clip = line->Clip.Clipped(clip);
                penX = x + advance, penY = y;
                continue;
            }
            TLayoutBox box;
            if (call.Kind == TDrawKind::Image && call.Image)
                box = InkBox(*call.Image, call.Frame, call.X + s.OriginX - call.Image->HandleX * s.ScaleX,
                             call.Y + s.OriginY - call.Image->HandleY * s.ScaleY, s.ScaleX, s.ScaleY);
            else if (call.Kind == TDrawKind::ImageRect || call.Kind == TDrawKind::Rect)
                box = BoxOf(call.X + s.OriginX, call.Y + s.OriginY, call.Width * s.ScaleX, call.Height * s.ScaleY);
            else
                continue;
            line = nullptr;
            const bool rect = call.Kind == TDrawKind::Rect;
            const float opacity = s.Alpha * (rect ? 1.0f : LeastOpacity(*call.Image, call.Frame));
            if (!box.Empty()) drawing.Pictures.push_back({rect ? nullptr : call.Image, box, clip, i, opacity});
        }
        std::erase_if(drawing.Texts, [](const TDrawnText& text) { return text.Box.Empty() && text.Inkless.empty(); });
        return drawing;
    }

private:
    static bool IsBlank(char32_t character) { return character == U' ' || character == 0xA0 || character == U'\t'; }

    // The alpha of a frame's most transparent pixel, 0 to 1.
    float LeastOpacity(const TPlatformImage& image, int frame) const
    {
        auto [found, added] = opacity_.try_emplace({&image, frame}, 1.0f);
        if (added) {
            const auto pixmap = image.Frame(frame);
            uint32_t least = 255;
            for (int py = 0; pixmap && py < pixmap->Height(); ++py)
                for (int px = 0; px < pixmap->Width(); ++px) least = std::min(least, pixmap->ReadPixel(px, py) >> 24);
            found->second = static_cast<float>(least) / 255.0f;
        }
        return found->second;
    }

    // The part of a frame drawn at (x, y) that is not transparent: what shows of it.
    TLayoutBox InkBox(const TPlatformImage& image, int frame, float x, float y, float scaleX, float scaleY) const
    {
        auto [found, added] = ink_.try_emplace({&image, frame});
        if (added) {
            const auto pixmap = image.Frame(frame);
            TLayoutBox& ink = found->second;
            for (int py = 0; pixmap && py < pixmap->Height(); ++py)
                for (int px = 0; px < pixmap->Width(); ++px)
                    if (pixmap->ReadPixel(px, py) >> 24 != 0)
                        ink.Include(BoxOf(static_cast<float>(px), static_cast<float>(py), 1, 1));
        }
        const TLayoutBox& ink = found->second;
        return {x + ink.X0 * scaleX, y + ink.Y0 * scaleY, x + ink.X1 * scaleX, y + ink.Y1 * scaleY};
    }

    // A shadow or outline copy of a glyph: the same glyph follows within a pixel.
    static bool Decoration(const std::vector<TDrawCall>& calls, std::size_t index)
    {
        const TDrawCall& call = calls[index];
        for (std::size_t j = index + 1; j < calls.size() && j <= index + 9; ++j) {
            const TDrawCall& next = calls[j];
            if (next.Kind == TDrawKind::Image && next.Image == call.Image && next.Frame == call.Frame &&
                std::fabs(next.X - call.X) <= 1.01f && std::fabs(next.Y - call.Y) <= 1.01f)
                return true;
        }
        return false;
    }

    std::map<const TPlatformImage*, TBitmapFont*> fonts_;
    mutable std::map<std::pair<const TPlatformImage*, int>, TLayoutBox> ink_;
    mutable std::map<std::pair<const TPlatformImage*, int>, float> opacity_;
};
