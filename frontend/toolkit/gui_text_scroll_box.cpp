/*
 * Moves Offset on in Update and draws Text from it in Render, line by line, centred and clipped to
 * the inside of a bordered box.
 */
#include "frontend/toolkit/gui_text_scroll_box.h"

#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"

#include <sstream>

namespace {

Ref<TImage> ScrollBoxBorderImage() { return LoadGUIImage("Textbox\\Border.png", 3, 3); }

}  // namespace

Ref<TTextScrollBox> TTextScrollBox::Create(float x, float y, int width, int height, const Ref<TControl>& parent)
{
    ScrollBoxBorderImage();
    return PlaceControl(std::make_shared<TTextScrollBox>(), x, y, width, height, parent);
}

void TTextScrollBox::Update(float x, float y)
{
    Offset += OffsetIncrement;
    // A negative Offset pushes the text down: with Height 100 the wrap sets -100, so Render starts
    // the first line at y + border + 100, below the clipped area, and the text climbs in from
    // there.
    if (Offset > static_cast<float>(ControlTextHeight(Text))) Offset = -static_cast<float>(Height);
    UpdateChildren(x, y);
}

void TTextScrollBox::Render(float x, float y)
{
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    DrawGUIBorder(ScrollBoxBorderImage(), x, y, w, h, Red, Green, Blue, Alpha);
    {
        const auto border = static_cast<float>(_borderSize);
        TGUIClip clip(x + border, y + border, w - 2 * border, h - 2 * border);
        auto& device = CurrentGraphics();
        device.SetColor(255, 255, 255);
        device.SetAlpha(1);
        std::istringstream lines(Text);
        // A growing Offset lowers top, which moves the lines up; lines outside the clip are still
        // walked so that top stays right.
        float top = y + border - Offset;
        for (std::string line; std::getline(lines, line);) {
            DrawControlText(line, x + static_cast<float>(Width / 2 - ControlTextWidth(line) / 2), top);
            top += static_cast<float>(ControlLineHeight());
        }
    }
    RenderChildren(x, y);
}
