/*
 * Draws a bar filled in proportion to Value's place between MinValue and MaxValue, with the label
 * on top.
 */
#include "frontend/menus/menu_progress.h"

#include "frontend/menus/menu_media.h"
#include "platform/graphics/graphics_device.h"

Ref<TProgressMenuElement> TProgressMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen)
{
    auto bar = std::make_shared<TProgressMenuElement>();
    bar->CanFocus = 0;
    return PlaceMenuElement(bar, x, y, w, h, screen);
}

float TProgressMenuElement::Fraction() const
{
    if (MaxValue <= MinValue) return 0;
    // For a range of 50 to 150, Value 75 gives 25 / 100 = 0.25. The result is not held within 0 to
    // 1; Render's clip hides a fill that passes the right edge.
    return (Value - MinValue) / (MaxValue - MinValue);
}

std::string TProgressMenuElement::Label() const
{
    if (!Text.empty()) return "[o]" + Text + "[/o]";
    return "[o]" + std::to_string(static_cast<int>(Value)) + "/" + std::to_string(static_cast<int>(MaxValue)) + "[/o]";
}

int TProgressMenuElement::Render(float, float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    DrawMenuPanel(MenuMedia().ProgressBorder, x, y, w, h);
    // The fill starts at the outer edge, and this clip keeps it off the one-pixel border.
    ClipMenuDrawing(x + 1, y + 1, w - 2, h - 2);
    device.SetColor(255, 194, 14);
    device.DrawRect(x, y, w * Fraction(), h);
    ResetMenuClip();
    device.SetColor(255, 255, 255);
    DrawMenuTextCentred(Label(), x, y, w, h);
    return 0;
}
