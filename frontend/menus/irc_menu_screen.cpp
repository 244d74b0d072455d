/*
 * Shows the chat client's channel and sends what the player types to it. The constructor lays out
 * the elements in menu coordinates and hooks RenderChatBox into the canvas. Each update handles
 * the waiting events and then rebuilds the member list from the client, while the messages are
 * read afresh at each drawing, so the screen keeps no copy of the chat. The chat client and the
 * engine may both be absent, and the code tests for them before use. The pipe setting is read on
 * construction and written back on deactivation.
 */
#include "frontend/menus/irc_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "net/irc_bot.h"

namespace {

constexpr float CHAT_MARGIN = 5;

// The colour tag of a member's rank prefix; "" for a member without one.
std::string RankColourTag(char prefix)
{
    switch (prefix) {
    case '~': return "[c=255,0,0]";
    case '&': return "[c=0,0,255]";
    case '@': return "[c=0,255,0]";
    case '%': return "[c=252,214,103]";
    // Written as it always was: the drawing holds the first part to 255.
    case '+': return "[c=288,52,66]";
    default: return "";
    }
}

}  // namespace

TIRCMenuScreen::TIRCMenuScreen()
{
    UseMenuResolution();
    // Widths follow the menu's resolution, so it has to be switched on before this is read. The
    // chat ends at gw - 113, and the member list takes the 83 units from gw - 98, which leaves a
    // gap of 15 between them.
    const float gw = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".IRC Chatroom", this);
    _chatTextBox = TCanvasMenuElement::Create(10, 25, gw - 123, 161, this);
    _chatTextBox->OnRender = RenderChatBox;
    _chatTextBox->CanFocus = 0;
    _sayTextBox = TTextBoxMenuElement::Create(10, 190, gw - 123, 16, this);
    // Keeps the focus in the line after Enter, so the player can type the next one at once.
    _sayTextBox->ShiftFocusOnEnter = 0;
    _userTextBox = TTextBlockMenuElement::Create("", gw - 98, 25, 83, 181, this, 180, 180, 180);
    _pipeCheckBox =
        TCheckBoxMenuElement::Create("Pipe into game chat?\n(Use /irc to send chat in-game)", 10, 210, 190, 24, this);
    if (GameEngine) _pipeCheckBox->Checked = GameEngine->_configFile->IRC_Pipe;
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

std::string TIRCMenuScreen::UserListText(const std::vector<std::string>& users)
{
    std::string text;
    for (const std::string& user : users) {
        // The prefix stays in the text: "@bob" becomes "[c=0,255,0]@bob[/c]", while "bob" gets no
        // tag and so no closing one. The empty test comes first because user[0] is read as the
        // prefix.
        const std::string tag = user.empty() ? "" : RankColourTag(user[0]);
        text += tag.empty() ? user + "\n" : tag + user + "[/c]\n";
    }
    return text;
}

void TIRCMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    if (GameIRC) _userTextBox->Text = UserListText(GameIRC->Users);
    TMenuScreen::Update(amount);
}

void TIRCMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    const TObject* source = event.Source.get();
    if (event.Id == MENU_EVENT_ACTION && source == _backButton.get()) {
        ReturnToGameMenu();
    } else if (event.Id == MENU_EVENT_SUBMIT && source == _sayTextBox.get()) {
        // Out of the channel the client sends nothing; the chat's last line says so and why.
        if (GameIRC) GameIRC->Send(_sayTextBox->Text);
        // Cleared whether or not a client was there to take the line.
        _sayTextBox->Text.clear();
    }
}

std::string TIRCMenuScreen::NotConnectedNotice()
{
    // A process without a chat client (a server) has no chat room to speak of.
    if (!GameIRC || GameIRC->InChannel()) return "";
    const std::string why = GameIRC->ConnectionProblem();
    return "[c=255,90,90]Not connected to the chat room: lines typed here are not sent." + (why.empty() ? "" : " " + why) +
           "[/c]";
}

void TIRCMenuScreen::RenderChatBox(TCanvasMenuElement&, float, float x, float y, float w, float h)
{
    const auto& font = MenuMedia().Font;
    if (!font) return;
    std::vector<std::string> lines;
    if (GameIRC)
        for (const auto& message : GameIRC->Messages) lines.push_back(message->Format());
    // Added after the messages, so the notice takes the lowest place, below the newest message.
    if (std::string notice = NotConnectedNotice(); !notice.empty()) lines.push_back(std::move(notice));
    ClipMenuDrawing(x + CHAT_MARGIN, y + 10, w - 2 * CHAT_MARGIN, h - 14);
    float bottom = y + h - 7;
    // Newest at the bottom; older lines climb until they leave the clip at the top.
    for (auto it = lines.rbegin(); it != lines.rend() && bottom > y; ++it) {
        const std::string line = WordWrap(*it, static_cast<int>(w - 2 * CHAT_MARGIN), *font);
        bottom -= static_cast<float>(MenuTextHeight(line));
        DrawMenuText(line, x + CHAT_MARGIN, bottom);
    }
    ResetMenuClip();
}

// The checkbox reaches the configuration here and not when it is toggled; without an engine there
// is nothing to save to.
void TIRCMenuScreen::Deactivate()
{
    if (!GameEngine) return;
    GameEngine->_configFile->IRC_Pipe = _pipeCheckBox->Checked;
    GameEngine->SaveConfig();
}
