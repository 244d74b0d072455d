#pragma once
// A check box with its caption. Fire toggles it (even while its screen slides in); it posts
// no event, its owner reads Checked.
#include "frontend/menus/menu_element.h"

#include <string>

class TCheckBoxMenuElement : public TMenuElement {
public:
    std::string Text;
    int Checked = 0;

    static Ref<TCheckBoxMenuElement> Create(const std::string& text, float x, float y, float w, float h,
                                            TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;
};

// The width a check box with this caption draws: its radio picture, 2 pixels and the caption.
float CheckBoxWidth(const std::string& text);
