/*
 * Holds the fonts and cursor the controls share and wraps the image, text, mouse and viewport
 * calls they use. Images come through a cache that also remembers null results, and the control
 * text calls draw nothing and measure 0 while there is no font. DrawGUIBorder leaves its colour
 * and alpha set on the device, so callers set their own before they draw on.
 */
#include "frontend/toolkit/gui_media.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image_panels.h"
#include "engine/input/key_input.h"
#include "platform/graphics/graphics_device.h"
#include "platform/input/input_device.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr int GUI_MOUSE_LEFT = 1;

}  // namespace

TGUIMedia& GUIMedia()
{
    static TGUIMedia media;
    return media;
}

namespace {

// Each image once, a missing one included, whichever class asks first.
template <class Load>
Ref<TImage> CachedGUIImage(const std::string& name, int cellWidth, int cellHeight, Load&& load)
{
    // The static belongs to the template instance, so LoadGUIImage and LoadGUIPicture, with
    // different Load types, each have a map of their own. The cell size is in the key because one
    // file can be cut in several ways.
    static std::map<std::tuple<std::string, int, int>, Ref<TImage>> loaded;
    const auto key = std::make_tuple(name, cellWidth, cellHeight);
    const auto found = loaded.find(key);
    if (found != loaded.end()) return found->second;
    return loaded[key] = load("pak::Bin\\Graphics\\GUI\\" + name);
}

}  // namespace

Ref<TImage> LoadGUIImage(const std::string& name, int cellWidth, int cellHeight)
{
    return CachedGUIImage(name, cellWidth, cellHeight, [&](const std::string& path) {
        return LoadAnimImage(path, cellWidth, cellHeight, 0, 0, -1);
    });
}

Ref<TImage> LoadGUIPicture(const std::string& name)
{
    return CachedGUIImage(name, -1, -1, [](const std::string& path) { return LoadImage(path, -1); });
}

void DrawGUIBorder(const Ref<TImage>& image, float x, float y, float width, float height, int red, int green,
                   int blue, float alpha)
{
    if (!image) return;
    auto& device = CurrentGraphics();
    device.SetColor(red, green, blue);
    device.SetAlpha(alpha);
    DrawBorderImage(*image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                    static_cast<int>(height));
}

void DrawControlText(const std::string& text, float x, float y, int tags)
{
    if (const auto& font = GUIMedia().ControlFont) DrawText(text, x, y, *font, tags);
}

int ControlTextWidth(const std::string& text, int tags)
{
    const auto& font = GUIMedia().ControlFont;
    return font ? TextWidth(text, *font, tags) : 0;
}

int ControlTextHeight(const std::string& text, int tags)
{
    const auto& font = GUIMedia().ControlFont;
    return font ? TextHeight(text, *font, tags) : 0;
}

int ControlLineHeight() { return ControlTextHeight(" "); }

bool GUIMouseDown() { return KeyDown(GUI_MOUSE_LEFT) != 0; }
bool GUIMouseHit() { return KeyHit(GUI_MOUSE_LEFT) != 0; }

bool MouseInside(float x, float y, float width, float height)
{
    const auto mx = static_cast<float>(MouseX()), my = static_cast<float>(MouseY());
    // The right and bottom edges are outside: x 10 and width 20 cover 10 to 29, so neighbouring
    // rectangles share no pixel.
    return mx >= x && mx < x + width && my >= y && my < y + height;
}

void DiscardTypedCharacters()
{
    // GetChar returns 0 once no character is waiting.
    while (CurrentInput().GetChar() != 0) {
    }
}

TGUIClip::TGUIClip(float x, float y, float width, float height)
{
    GetViewport(x_, y_, width_, height_);
    int left = static_cast<int>(x), top = static_cast<int>(y);
    int right = left + static_cast<int>(width), bottom = top + static_cast<int>(height);
    // Inside another clip only what both let through is drawn.
    if (width_ > 0 && height_ > 0) {
        // An outer clip from 0 to 100 and an inner one from 80 to 130 leave 80 to 100.
        left = std::max(left, x_), top = std::max(top, y_);
        right = std::min(right, x_ + width_), bottom = std::min(bottom, y_ + height_);
    }
    // Rectangles that do not meet put right before left, which becomes a size of 0 instead of a
    // negative one.
    SetViewport(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Nested clips have to end in reverse order, as scopes do; otherwise an older rectangle would come
// back.
TGUIClip::~TGUIClip() { SetViewport(x_, y_, width_, height_); }
