#pragma once
// An owner-drawn panel. Fire posts MENU_EVENT_ACTION; a canvas that can be selected toggles
// Selected, and while selected it keeps the direction keys for its owner.
#include "frontend/menus/menu_element.h"

#include <functional>

class TCanvasMenuElement : public TMenuElement {
public:
    using TRenderCallback = std::function<void(TCanvasMenuElement& canvas, float amount, float x, float y, float w, float h)>;

    int Selected = 0;
    int CanSelect = 0;
    TRenderCallback OnRender;

    static Ref<TCanvasMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;
    int CursorLeft() override { return Selected == 1 ? 1 : 0; }
    int CursorRight() override { return Selected == 1 ? 1 : 0; }
    int CursorUp() override { return Selected == 1 ? 1 : 0; }
    int CursorDown() override { return Selected == 1 ? 1 : 0; }
};
