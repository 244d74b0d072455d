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

#include <memory>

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
    // Starts the background server from the saved configuration, waits until it reports that
    // it is hosting and joins it; every failure has shown its box. Returns 0.
    static int StartLocalServer();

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
