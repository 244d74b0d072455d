/*
 * Draws a panel, lets its owner paint on it through OnRender, and reports fire as an event. The
 * callback receives the canvas itself, so one function can serve several canvases.
 */
#include "frontend/menus/menu_canvas.h"

#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"

Ref<TCanvasMenuElement> TCanvasMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen)
{
    return PlaceMenuElement(std::make_shared<TCanvasMenuElement>(), x, y, w, h, screen);
}

int TCanvasMenuElement::Render(float amount, float x, float y, float w, float h)
{
    DrawMenuPanel(Selected == 1 ? MenuMedia().BoxInactive : MenuMedia().BoxActive, x, y, w, h);
    if (OnRender) OnRender(*this, amount, x, y, w, h);
    return 0;
}

int TCanvasMenuElement::Update(float amount, float, float, float, float)
{
    if (!IsFocused() || amount < 1 || !GUIBindedKeyHit("fire")) return 0;
    // Toggled before the event is posted, so whoever handles it reads the new state.
    if (CanSelect == 1) Selected = Selected != 0 ? 0 : 1;
    PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    PlayMenuSound(MenuMedia().Click);
    return 0;
}
