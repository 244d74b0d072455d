/*
 * Holds what menu elements share: placing, transitions, focus and their link to a screen.
 * RenderInternal and UpdateInternal work out the rectangle for the current amount and hand it to
 * the virtual Render and Update.
 */
#include "frontend/menus/menu_element.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_screen.h"
#include "platform/graphics/graphics_device.h"

#include <cmath>

int TMenuElement::RenderInternal(float amount)
{
    float x, y, w, h;
    CalculateDeltaRect(amount, x, y, w, h);
    // Only drawing uses the resting rectangle here; UpdateInternal still passes on the sliding
    // one.
    if (UseFade == 1) x = X, y = Y, w = Width, h = Height;
    CurrentGraphics().SetAlpha(amount * 0.85f);
    return Render(amount, x, y, w, h);
}

int TMenuElement::Render(float, float x, float y, float w, float h)
{
    CurrentGraphics().DrawRect(x, y, w, h);
    return 0;
}

int TMenuElement::UpdateInternal(float amount)
{
    float x, y, w, h;
    CalculateDeltaRect(amount, x, y, w, h);
    return Update(amount, x, y, w, h);
}

int TMenuElement::Update(float, float, float, float, float) { return 0; }

void TMenuElement::Dispose()
{
    if (!Parent) return;
    TMenuScreen* parent = Parent;
    // Cleared first, because removal from the list may release the last reference to this element;
    // no member is touched afterwards.
    Parent = nullptr;
    parent->Elements.Remove(this);
}

int TMenuElement::CursorLeft() { return 0; }
int TMenuElement::CursorRight() { return 0; }
int TMenuElement::CursorUp() { return 0; }
int TMenuElement::CursorDown() { return 0; }

int TMenuElement::Focus()
{
    TMenuScreen::MoveCursorTo(X - 3, Y + Height / 2);
    return 0;
}

// Slides in from the side nearest the element's centre, starting a whole screen away. On a 320 by
// 240 screen, an element at X 20, 40 wide and centred vertically, has dx 40 and dy 120 * 320 / 240
// = 160, so it comes from the left: it starts at -300 and is at -140 when amount is 0.5. A tie
// slides horizontally.
int TMenuElement::CalculateDeltaRect(float amount, float& x, float& y, float& w, float& h)
{
    const float gw = static_cast<float>(GraphicsWidth()), gh = static_cast<float>(GraphicsHeight());
    const float halfWidth = static_cast<float>(GraphicsWidth() / 2), halfHeight = static_cast<float>(GraphicsHeight() / 2);
    const float cx = X + Width / 2, cy = Y + Height / 2;
    const float dx = cx <= halfWidth ? std::fabs(cx) : gw - std::fabs(cx);
    float dy = cy <= halfHeight ? std::fabs(cy) : gh - std::fabs(cy);
    // Multiplied before dividing, so that distances that are equal on screen compare equal.
    if (gh != 0) dy = dy * gw / gh;
    float startX = X, startY = Y;
    if (std::fabs(dx) <= std::fabs(dy))
        startX = cx <= halfWidth ? X - gw : X + gw;
    else
        startY = cy <= halfHeight ? Y - gh : Y + gh;
    x = startX + amount * (X - startX);
    y = startY + amount * (Y - startY);
    w = Width;
    h = Height;
    return 0;
}

void AttachMenuElement(const Ref<TMenuElement>& element, float x, float y, float w, float h, TMenuScreen* screen)
{
    element->X = x;
    element->Y = y;
    element->Width = w;
    element->Height = h;
    if (!screen) return;
    element->Parent = screen;
    screen->Elements.AddLast(element);
}

bool TMenuElement::IsFocused() const { return TMenuScreen::FocusedElement.get() == this; }
