/*
 * Places the shared title, Back button and column labels from the current graphics width, so the
 * menu resolution must be set before calling.
 */
#include "frontend/menus/screen_layout.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_media.h"

Ref<TTextMenuElement> AddScreenTitle(const std::string& title, TMenuScreen* screen)
{
    const float x = static_cast<float>(GraphicsWidth()) / 2 - static_cast<float>(MenuTextWidth(title)) / 2;
    return TTextMenuElement::Create(title, x, 8, screen, 120, 120, 120);
}

Ref<TButtonMenuElement> AddBackButton(TMenuScreen* screen)
{
    return TButtonMenuElement::Create("Back", static_cast<float>(GraphicsWidth()) - 112, 219, SCREEN_BUTTON_WIDTH,
                                      SCREEN_BUTTON_HEIGHT, screen);
}

// 79 is half of the 159 pixel column, rounded down: at a width of 400 the column runs from 121 to
// 280.
float ColumnX() { return static_cast<float>(GraphicsWidth()) / 2 - 79; }

Ref<TTextMenuElement> AddColumnLabel(const std::string& text, float y, TMenuScreen* screen)
{
    return TTextMenuElement::Create(text, ColumnX(), y, screen, 255, 255, 255);
}
