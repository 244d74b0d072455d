/*
 * Draws a framed panel that its owner can paint, and a progress bar that reuses the panel's border
 * image. In both, OnPaint runs inside a clip whose scope ends before the children are drawn, so
 * children are not cut to the rectangle.
 */
#include "frontend/toolkit/gui_panel.h"

#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

Ref<TImage> PanelBorderImage() { return LoadGUIImage("Panel\\Border.png", 3, 3); }

}  // namespace

Ref<TPanel> TPanel::Create(float x, float y, int width, int height, const Ref<TControl>& parent, int style)
{
    // Puts the border into the image cache now, so that drawing does not have to load it.
    PanelBorderImage();
    auto panel = std::make_shared<TPanel>();
    panel->Style = style;
    return PlaceControl(panel, x, y, width, height, parent);
}

void TPanel::Render(float x, float y)
{
    auto& device = CurrentGraphics();
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    if (Style == 1) {
        DrawGUIBorder(PanelBorderImage(), x, y, w, h, Red, Green, Blue, Alpha);
        TGUIClip clip(x, y, w, h);
        if (Red != 255 || Green != 255 || Blue != 255) {
            device.SetColor(Red, Green, Blue);
            device.SetAlpha(Alpha);
            device.DrawRect(x, y, w, h);
        }
        if (OnPaint) OnPaint(x, y, w, h, *this);
    }
    // Applies to any Style; a panel whose Style is not 1 shows just this picture and its children.
    if (BackgroundImage) {
        device.SetColor(255, 255, 255);
        device.SetAlpha(Alpha);
        DrawImageRect(*BackgroundImage, x, y, w, h, 0);
    }
    RenderChildren(x, y);
}

Ref<TProgressBar> TProgressBar::Create(float x, float y, int width, int height, const Ref<TControl>& parent)
{
    PanelBorderImage();
    return PlaceControl(std::make_shared<TProgressBar>(), x, y, width, height, parent);
}

void TProgressBar::Render(float x, float y)
{
    auto& device = CurrentGraphics();
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    DrawGUIBorder(PanelBorderImage(), x, y, w, h, Red, Green, Blue, Alpha);
    {
        TGUIClip clip(x, y, w, h);
        device.SetColor(64, 159, 255);
        device.SetAlpha(Alpha);
        // One pixel stays free on each side: at width 200 and Value 0.25 the bar is 198 * 0.25 =
        // 49.5 wide, and a Value of 1.5 counts as 1.
        device.DrawRect(x + 1, y + 1, (w - 2) * std::clamp(Value, 0.0f, 1.0f), h - 2);
        if (OnPaint) OnPaint(x, y, w, h, *this);
    }
    device.SetColor(255, 255, 255);
    RenderChildren(x, y);
}
