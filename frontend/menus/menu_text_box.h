#pragma once
// A one-line text input. Typed characters arrive through the platform's character queue;
// brackets are escaped at once so a player cannot type font tags.
#include "frontend/menus/menu_element.h"

#include <string>

class TTextBoxMenuElement : public TMenuElement {
public:
    std::string Text;
    // 1: Enter moves the focus on; 0: Enter posts MENU_EVENT_SUBMIT.
    int ShiftFocusOnEnter = 1;
    // Kept for owners; typing is not limited by it.
    int MaxLength = 20;
    // 1: every character shows as "*" (passwords).
    int Masked = 0;

    // With a null screen the box belongs to no screen (a dialog owns it).
    static Ref<TTextBoxMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;

private:
    void TakeCharacter(int character);
};
