#pragma once
// The IRC chat room: the channel of the game's chat client with its newest line at the
// bottom, its members coloured by their channel rank, a line to type into, and whether
// channel lines are also piped into the in-game chat. Without a connection it says so, and
// why.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_canvas.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_text_box.h"

#include <string>
#include <vector>

class TIRCMenuScreen : public TMenuScreen {
public:
    TIRCMenuScreen();

    Ref<TButtonMenuElement> _backButton;
    Ref<TTextBlockMenuElement> _userTextBox;
    Ref<TCanvasMenuElement> _chatTextBox;
    Ref<TTextBoxMenuElement> _sayTextBox;
    Ref<TCheckBoxMenuElement> _pipeCheckBox;

    void Update(float amount) override;
    void Deactivate() override;
    static void RenderChatBox(TCanvasMenuElement& canvas, float amount, float x, float y, float w, float h);

    // The user list's text: one line a member, coloured by the rank prefix of the name.
    static std::string UserListText(const std::vector<std::string>& users);
    // The chat's last line while the game's chat client is not in its channel: that lines
    // typed here are not sent, and why; "" while it is in.
    static std::string NotConnectedNotice();

private:
    void HandleMenuEvent(const TMenuEvent& event);
};
