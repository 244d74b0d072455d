#pragma once
// The three votes a player can call from the in-game menu: kick a player, change the map,
// restart the map. Calling one closes the menu.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"

#include <cstdint>
#include <vector>

// Vote types of the session.
constexpr int VOTE_RESTART_MAP = 1;
constexpr int VOTE_CHANGE_MAP = 2;
constexpr int VOTE_KICK = 3;

class TVoteMenuScreen : public TMenuScreen {
public:
    TVoteMenuScreen();

    Ref<TButtonMenuElement> _kickButton, _changeMapButton, _restartButton, _backButton;

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
};

class TKickVoteMenuScreen : public TMenuScreen {
public:
    TKickVoteMenuScreen();

    Ref<TComboMenuElement> _textbox;  // the participants, the local one included
    Ref<TButtonMenuElement> _submitButton, _backButton;
    std::vector<int32_t> _participantIds;  // of each choice

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
};

class TChangeMapVoteMenuScreen : public TMenuScreen {
public:
    TChangeMapVoteMenuScreen();

    Ref<TComboMenuElement> _textbox;  // the maps, "hub" chosen first
    Ref<TButtonMenuElement> _submitButton, _backButton;

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
};
