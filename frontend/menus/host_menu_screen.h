#pragma once
// The host screen: a game is hosted by a background server process, the program's own
// executable started in server mode, which this process then joins over the local host as an
// ordinary client (the player's game never listens itself).
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_text_box.h"
#include "platform/process.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What one hosted game is set to. It reaches that game's server as the server's own switches
// (the password in its environment) and never enters the player's saved configuration.
struct THostedGame {
    std::string Map;
    std::string ServerName = "DV Server";
    std::string Password;
    int CloseOnNoClients = 1;
    int DoNotAdvertise = 0;
    int FriendlyFire = 0;
    // A game for this player alone: its server asks no router for a port and tests no NAT.
    bool Local = false;
};

// The game the map the program was started on is hosted as: for this player alone, closed
// when the player leaves, not advertised.
THostedGame LocalGame(const std::string& map);

class THostMenuScreen : public TMenuScreen {
public:
    static constexpr int SERVER_START_TIMEOUT = 120000;

    THostMenuScreen();

    Ref<TTextBoxMenuElement> _nameBox, _portBox;
    Ref<TComboMenuElement> _mapBox;
    Ref<TTextBoxMenuElement> _passwordBox;
    Ref<TCheckBoxMenuElement> _ffCheckbox, _advertiseCheckbox;
    Ref<TButtonMenuElement> _backButton, _hostButton;

    void Update(float amount) override;
    // Starts the background server for the game on the configured port, waits until it
    // reports that it is hosting and joins it; every failure has shown its box. Returns 0.
    static int StartLocalServer(const THostedGame& game);
    // The server's command line: this program in server mode with the game's switches.
    static std::vector<std::string> ServerArguments(const THostedGame& game, int32_t port);

private:
    void HandleMenuEvent(const TMenuEvent& event);
    void Host();
};

// The server process this program started last; null when none.
extern std::shared_ptr<TProcess> LocalServerProcess;

// Ends LocalServerProcess with its process group when it still runs, and forgets it in any
// case (the program's end and every new "Host" call it).
void CloseServerProcess();

// The maps a game can be hosted on, by name, and the index of "hub" among them (0 without).
void AddMapChoices(TComboMenuElement& box);
