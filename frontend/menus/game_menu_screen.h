#pragma once
// The game hub: join or host a game, the IRC chat room, and the profile screens (loadout,
// statistics, shop, achievements), with a box describing the focused button and its live
// numbers (the NAT type, chat users, stat points, coins).
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/message_box_dialog.h"

#include <string>

class TGameMenuScreen : public TMenuScreen {
public:
    TGameMenuScreen();

    Ref<TButtonMenuElement> _joinButton, _hostButton, _loadoutButton, _statsButton, _shopButton,
        _achievementsButton, _backButton;
    Ref<TTextBlockMenuElement> _descriptionTextBox;
    Ref<TButtonMenuElement> _ircButton;
    Ref<TMessageBoxMenuDialog> _hostGameDialog;  // the NAT warning while it is open

    void Update(float amount) override;

    // The host button's description: what the NAT found at start-up means for hosting.
    static std::string NatDescription();

private:
    void HandleMenuEvent(const TMenuEvent& event);
    std::string DescriptionOf(const TObject* button) const;
    void HostGame();
};

// "Achievements (P%)", P the completed share of every achievement rounded down (0 with none).
std::string AchievementsButtonText();
