#pragma once
// The grey title centred at the top of a menu screen.
#include "frontend/menus/menu_labels.h"

#include <string>

// Call while the screen's menu resolution is set.
Ref<TTextMenuElement> AddScreenTitle(const std::string& text, TMenuScreen* screen);
