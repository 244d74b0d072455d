#pragma once
// Joins a server by address: IP, port and password typed by the player.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_text_box.h"

class TManualJoinMenuScreen : public TMenuScreen {
public:
    TManualJoinMenuScreen();

    Ref<TTextBoxMenuElement> _ipBox, _portBox, _passwordBox;
    Ref<TButtonMenuElement> _backButton, _connectButton;

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
};
