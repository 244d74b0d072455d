/*
 * Collects an address, port and password and turns them into a server entry for the join screen.
 * Update passes each queued event to HandleMenuEvent, which either goes back or checks the input.
 * ManualJoinAddressProblem does that check and fills in the port on the way; a non-empty answer is
 * shown in a dialog and the form stays as it was.
 */
#include "frontend/menus/manual_join_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/port_setting.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/screen_layout.h"
#include "net/tcp_socket.h"
#include "platform/text.h"

// The host lookup comes last, so it runs only for a non-empty host with a usable port. An empty
// host leaves port untouched, a bad port sets it to 0, and a failed lookup leaves the parsed
// number in it despite the returned message.
std::string ManualJoinAddressProblem(const std::string& host, const std::string& portText, int32_t& port)
{
    if (host.empty()) return "Please enter the server's IP address or host name.";
    port = PortInText(portText);
    if (port == 0) return TYPED_PORT_PROBLEM;
    if (ResolveIPv4(host) == 0)
        return "Unable to find the host '" + host + "'. Please check the IP address or host name.";
    return "";
}

TManualJoinMenuScreen::TManualJoinMenuScreen()
{
    UseMenuResolution();
    const float x = ColumnX();
    AddScreenTitle(".Manual Join", this);
    AddColumnLabel("IP Address:", 48, this);
    _ipBox = TTextBoxMenuElement::Create(x, 62, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    AddColumnLabel("Port Number:", 90, this);
    _portBox = TTextBoxMenuElement::Create(x, 104, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    // Without an engine the port box starts empty and the player has to type a number.
    if (GameEngine) _portBox->Text = std::to_string(OfferedPort(*GameEngine->_configFile, "Game_Port"));
    AddColumnLabel("Password:", 132, this);
    _passwordBox = TTextBoxMenuElement::Create(x, 146, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    _passwordBox->Masked = 1;
    _connectButton = TButtonMenuElement::Create("Connect", static_cast<float>(GraphicsWidth()) / 2 - 50, 190, 100,
                                                SCREEN_BUTTON_HEIGHT, this);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TManualJoinMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TManualJoinMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    if (source == _backButton.get()) {
        std::make_shared<TJoinMenuScreen>()->Activate(0);
    } else if (source == _connectButton.get()) {
        auto server = std::make_shared<TGameInfo>();
        // Blanks around the host are dropped, while the password below is taken exactly as typed.
        server->IP = Trim(_ipBox->Text);
        // Refused here, the player still has the address to correct; a join would only end in
        // the advice to forward ports.
        const std::string problem = ManualJoinAddressProblem(server->IP, _portBox->Text, server->Port);
        if (!problem.empty()) {
            TMessageBoxMenuDialog::Create(problem, "", {"Ok"}, 0);
            return;
        }
        server->Password = _passwordBox->Text;
        auto join = std::make_shared<TJoinMenuScreen>();
        // Set before Activate, so the join screen already holds the server when it becomes active.
        join->ManualJoinServer = server;
        join->Activate(0);
    }
}
