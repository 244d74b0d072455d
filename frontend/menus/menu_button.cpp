/*
 * Draws a push button and holds its action back until the flash has run. Update starts the flash
 * and later ends it, while Render reads the same _selecting and _selectTimer to pick the panel.
 */
#include "frontend/menus/menu_button.h"

#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"

TButtonMenuElement::TButtonMenuElement() : _selectTimer(MilliSecs()) {}

Ref<TButtonMenuElement> TButtonMenuElement::Create(const std::string& text, float x, float y, float w, float h,
                                                   TMenuScreen* screen, Ref<TImage> image)
{
    auto button = std::make_shared<TButtonMenuElement>();
    button->Text = text;
    button->Image = std::move(image);
    return PlaceMenuElement(button, x, y, w, h, screen);
}

int TButtonMenuElement::Render(float, float x, float y, float w, float h)
{
    CurrentGraphics().SetColor(255, 255, 255);
    const bool focused = IsFocused();
    if (Image) {
        DrawImage(*Image, x, y, focused ? 1 : 0);
    } else {
        const TMenuMedia& media = MenuMedia();
        Ref<TImage> panel = media.Button;
        if (_selecting == 1) {
            // Even steps show the pressed panel, odd ones the plain one: 120 ms after fire, 120 /
            // 50 = 2 is pressed.
            if ((MilliSecs() - _selectTimer) / SELECT_FLASH_INTERVAL % 2 == 0) panel = media.ButtonPress;
        } else if (focused) {
            panel = media.ButtonActive;
        }
        DrawMenuPanel(panel, x, y, w, h);
    }
    DrawMenuTextCentred(Text, x, y, w, h);
    return 0;
}

int TButtonMenuElement::Update(float amount, float, float, float, float)
{
    // Fire counts only once the screen is fully in place.
    if (IsFocused() && amount >= 1 && GUIBindedKeyHit("fire")) {
        _selecting = 1;
        _selectTimer = MilliSecs();
        PlayMenuSound(MenuMedia().Select);
        TMenuScreen::DisableCursor();
    }
    // Kept outside the focus test, so a started flash still ends if the focus moves; otherwise the
    // cursor would stay disabled and the event would not be posted.
    if (_selecting == 1 && MilliSecs() - _selectTimer > SELECT_FLASH_DURATION) {
        _selecting = 0;
        TMenuScreen::EnableCursor();
        PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    }
    return 0;
}
