#pragma once
// Joins a server by address: IP, port and password typed by the player.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_text_box.h"

#include <cstdint>
#include <string>

// What keeps a typed address from being joined, in words for the player: no host, a port that
// is not a whole number from 1 to 65535, or a host name that does not resolve. "" when it can
// be tried; port then holds the number.
std::string ManualJoinAddressProblem(const std::string& host, const std::string& portText, int32_t& port);

class TManualJoinMenuScreen : public TMenuScreen {
public:
    TManualJoinMenuScreen();

    Ref<TTextBoxMenuElement> _ipBox, _portBox, _passwordBox;
    Ref<TButtonMenuElement> _backButton, _connectButton;

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
};
