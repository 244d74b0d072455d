#pragma once
// What the menu screens share in their layout, in the menu's virtual resolution (GW x GH):
// the grey title centred at the top, the "Back" button at the bottom right, and the white
// label above its control in the middle column.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_screen.h"

#include <string>

// Buttons of the screens: 99 x 16 ("Back" and most others).
constexpr float SCREEN_BUTTON_WIDTH = 99;
constexpr float SCREEN_BUTTON_HEIGHT = 16;
// A control of the middle column: 159 pixels wide, 17 high (sliders 12).
constexpr float COLUMN_CONTROL_WIDTH = 159;
constexpr float COLUMN_CONTROL_HEIGHT = 17;
constexpr float COLUMN_SLIDER_HEIGHT = 12;

Ref<TTextMenuElement> AddScreenTitle(const std::string& title, TMenuScreen* screen);
Ref<TButtonMenuElement> AddBackButton(TMenuScreen* screen);
// The left edge of the middle column: GW / 2 - 79.
float ColumnX();
Ref<TTextMenuElement> AddColumnLabel(const std::string& text, float y, TMenuScreen* screen);
