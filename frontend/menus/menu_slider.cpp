/*
 * Draws a value on a track and steps it by keys while the slider has the focus. Render takes the
 * fill and the handle from Value alone and does not limit it, so code that sets Value directly
 * must stay within 0 to 1. CursorLeft and CursorRight answer 1, which keeps the menu's navigation
 * from moving the focus on the same keys.
 */
#include "frontend/menus/menu_slider.h"

#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>
#include <cmath>

Ref<TSliderMenuElement> TSliderMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen)
{
    return PlaceMenuElement(std::make_shared<TSliderMenuElement>(), x, y, w, h, screen);
}

int TSliderMenuElement::Render(float, float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    const float track = y + h / 2 - 2;
    device.SetColor(255, 255, 255);
    DrawMenuPanel(MenuMedia().InputInactive, x, track, w, 3);
    device.SetColor(112, 154, 209);
    device.DrawRect(x + 1, track + 1, w * Value, 1);
    device.SetColor(255, 255, 255);
    // The handle, 6 wide, is centred on the value: with x 100, w 200 and Value 0.5 it starts at
    // 197 and ends at 203.
    DrawMenuPanel(MenuMedia().Slider, std::trunc(x - 3 + w * Value), track - 5 + 1, 6, 10);
    device.SetColor(120, 120, 120);
    DrawMenuText("MIN", x, track + 7);
    DrawMenuText("MAX", x + w - static_cast<float>(MenuTextWidth("MAX")), track + 7);
    device.SetColor(255, 255, 255);
    return 0;
}

int TSliderMenuElement::Update(float amount, float, float, float, float)
{
    if (!IsFocused() || amount < 1) return 0;
    // Left wins when both keys are held. At the default step, going from 0.5 to an end takes about
    // 50 updates.
    if (GUIBindedKeyDown("left")) {
        Value = std::max(0.0f, Value - ValueIncrement);
        PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    } else if (GUIBindedKeyDown("right")) {
        Value = std::min(1.0f, Value + ValueIncrement);
        PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    }
    return 0;
}
