#pragma once
// The in-game menu over the running map: the server's address, the map and game mode, the
// players with level, name, health and ping, and the ways to another game, a vote, the chat
// room, the achievements, back into the game or out to the main menu.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_session_services.h"

#include <string>

class TSubMenuScreen : public TMenuScreen {
public:
    TSubMenuScreen();

    Ref<TButtonMenuElement> _joinButton, _hostButton, _achievementsButton, _backToGameButton, _exitToMenuButton,
        _ircButton, _voteButton;
    Ref<TListMenuElement> _playerList;

    void Update(float amount) override;
    // Draws every participant of the session for the list's one placeholder row.
    static void RenderServerListItem(TListMenuElement& list, const Ref<TObject>& item, int selected, float x, float y,
                                     float w, float h);

    // The texts of a participant's row: level, name, health and ping.
    static std::vector<std::string> RowTexts(const TMenuParticipant& participant);

private:
    void HandleMenuEvent(const TMenuEvent& event);
};
