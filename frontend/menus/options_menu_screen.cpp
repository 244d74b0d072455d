/*
 * Builds the options hub and turns its button events into actions. Update drains the queued menu
 * events and passes each to HandleMenuEvent, which tells the buttons apart by comparing the
 * event's source with the stored button pointers. A focus event rewrites the description box, and
 * an action event makes and activates the screen that the button stands for.
 */
#include "frontend/menus/options_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/audio_menu_screen.h"
#include "frontend/menus/graphics_menu_screen.h"
#include "frontend/menus/key_binding_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/menus/start_menu_screen.h"

namespace {

constexpr float OPTIONS_BUTTON_X = 43;

}  // namespace

TOptionsMenuScreen::TOptionsMenuScreen()
{
    // GraphicsWidth has to be read, and the elements placed, while the menu resolution is set; the
    // window's own is restored at the end.
    UseMenuResolution();
    const float gw = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".Options", this);
    _controlsButton = TButtonMenuElement::Create("Key Bindings", OPTIONS_BUTTON_X, 39, SCREEN_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
    _audioButton = TButtonMenuElement::Create("Audio", OPTIONS_BUTTON_X, 57, SCREEN_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
    _graphicsButton = TButtonMenuElement::Create("Graphics", OPTIONS_BUTTON_X, 75, SCREEN_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
    // Starting at 153 and gw - 167 wide, the box ends 14 pixels short of the right edge: with gw
    // at 400 it is 233 wide and ends at 386.
    _descriptionTextBox = TTextBlockMenuElement::Create("", 153, 38, gw - 167, 163, this, 180, 180, 180);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TOptionsMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TOptionsMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    // Only compared, never followed, so an event without a source matches no button.
    const TObject* source = event.Source.get();
    if (event.Id == MENU_EVENT_FOCUS) {
        if (source == _controlsButton.get())
            _descriptionTextBox->Text =
                "Re-bind the games controls to your own preferences.\n\nSupport is available for keyboard, mouse and "
                "joystick.";
        else if (source == _audioButton.get())
            _descriptionTextBox->Text = "Configure how audio is played within the game.";
        else if (source == _graphicsButton.get())
            _descriptionTextBox->Text = "Configure how graphics are rendered within the game.";
        else if (source == _backButton.get())
            _descriptionTextBox->Text = "Go back to title screen.";
    } else if (event.Id == MENU_EVENT_ACTION) {
        if (source == _controlsButton.get())
            std::make_shared<TKeyBindingMenuScreen>()->Activate(0);
        else if (source == _audioButton.get())
            std::make_shared<TAudioMenuScreen>()->Activate(0);
        else if (source == _graphicsButton.get())
            std::make_shared<TGraphicsMenuScreen>()->Activate(0);
        else if (source == _backButton.get())
            std::make_shared<TStartMenuScreen>()->Activate(0);
    }
}
