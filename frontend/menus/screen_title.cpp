/*
 * Centres a grey title across the current graphics width.
 */
#include "frontend/menus/screen_title.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_media.h"

namespace {

constexpr float SCREEN_TITLE_Y = 8;
constexpr int SCREEN_TITLE_GREY = 120;

}  // namespace

Ref<TTextMenuElement> AddScreenTitle(const std::string& text, TMenuScreen* screen)
{
    // Each half is rounded down before the subtraction, so x has no fraction: width 401 and text
    // 51 give 200 - 25 = 175.
    const auto x = static_cast<float>(GraphicsWidth() / 2 - MenuTextWidth(text) / 2);
    return TTextMenuElement::Create(text, x, SCREEN_TITLE_Y, screen, SCREEN_TITLE_GREY, SCREEN_TITLE_GREY,
                                    SCREEN_TITLE_GREY);
}
