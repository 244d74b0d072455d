#pragma once
// A value from 0 to 1 on a track; holding left or right moves it by ValueIncrement per
// update and posts MENU_EVENT_ACTION each time, also at an end where it no longer changes.
#include "frontend/menus/menu_element.h"

class TSliderMenuElement : public TMenuElement {
public:
    float Value = 0.5f;
    float ValueIncrement = 0.01f;

    static Ref<TSliderMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;
    int CursorLeft() override { return 1; }
    int CursorRight() override { return 1; }
};
