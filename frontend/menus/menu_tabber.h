#pragma once
// A row of tabs; left and right select the neighbouring tab (wrapping) and post
// MENU_EVENT_ACTION.
#include "frontend/menus/menu_element.h"

#include <string>
#include <vector>

class TTabberMenuElement : public TMenuElement {
public:
    std::vector<std::string> Tabs;
    int SelectedIndex = 0;

    static Ref<TTabberMenuElement> Create(const std::vector<std::string>& tabs, float x, float y, float w, float h,
                                          TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
    int CursorLeft() override;
    int CursorRight() override;
    // The cursor goes to the selected tab.
    int Focus() override;

private:
    int Step(int direction);
};
