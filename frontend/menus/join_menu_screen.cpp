/*
 * Lists game servers and carries a chosen one through to a running game. Fetching fills the server
 * list and a separate step turns it into rows, so the rows can be rebuilt more often than the list
 * is fetched. An update serves a preset server first, and otherwise the menu events and then the
 * two timers. A join from the list, from the password dialog or from the preset server ends in
 * ConnectToServer, which shows a box on refusal or activates the new game state. A protected
 * server waits in a member until its dialog reports back.
 */
#include "frontend/menus/join_menu_screen.h"

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/startup_phases.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/log.h"
#include "frontend/menus/manual_join_menu_screen.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/menu_session_services.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/screen_layout.h"
#include "net/irc_bot.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"

#include <cmath>

namespace {

constexpr float BROWSER_BUTTON_WIDTH = 56;
// Any other result counts as a refusal.
constexpr int RESULT_JOINED = 0;
// What a join returns when no session can be made: "unable to connect".
constexpr int RESULT_UNREACHABLE = 2;

bool LocalAddress(const std::string& ip) { return ip == "127.0.0.1" || ip == "localhost"; }

}  // namespace

Ref<TImage>& ServerLockImage()
{
    // Handed out by reference, so the first browser can fill it and later ones find it loaded.
    static Ref<TImage> image;
    return image;
}

// Both timers start at the present time because the constructor does the first fetch and the first
// row build itself.
TJoinMenuScreen::TJoinMenuScreen() : _refreshTimer(MilliSecs()), _fullRefreshTimer(MilliSecs())
{
    if (!ServerLockImage()) ServerLockImage() = LoadImage("pak::Bin\\Graphics\\HUD\\lock.png", -1);
    UseMenuResolution();
    AddScreenTitle(".Join Game", this);
    _listBox = TListMenuElement::Create(41, 38, static_cast<float>(GraphicsWidth()) - 54, 173, this);
    // Each column holds its header and its widest usual cell ("12 / 16" users, a flag and a
    // padlock) with the gap the cell's clip keeps.
    _listBox->AddColumn(" ", 0.12f);
    _listBox->AddColumn("Name", 0.34f);
    _listBox->AddColumn("Map", 0.28f);
    _listBox->AddColumn("Users", 0.16f);
    _listBox->AddColumn("Ping", 0.1f);
    _listBox->OnRenderItem = RenderServerListItem;
    _listBox->itemSpacing = 2;
    _listBox->itemHeight = 13;
    // Between the title and the list: for a few seconds after the master goes away the list
    // still holds the rows it last sent.
    _masterStatus = TTextMenuElement::Create("", 41, 23, this, 255, 110, 110);
    // Comes after the list and the status line are made, since building the rows writes to both.
    DownloadGameList();
    UpdateServerList();
    _refreshButton = TButtonMenuElement::Create("Refresh", 41, 217, BROWSER_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
    // "Manual IP" leaves the cursor room beside the text of "Refresh".
    const float refreshTextEnd = 41 + (BROWSER_BUTTON_WIDTH + static_cast<float>(MenuTextWidth("Refresh"))) / 2;
    _manualButton = TButtonMenuElement::Create("Manual IP", std::ceil(refreshTextEnd + MenuCursorRoom()), 217,
                                               BROWSER_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

// The previous list is handed in along with the request for the new one.
void TJoinMenuScreen::DownloadGameList() { _gameServerList = TGameInfo::GetGames(_gameServerList); }

std::string TJoinMenuScreen::PingText(int32_t ping)
{
    if (ping == -1) return "-";
    if (ping == -2) return "";
    return std::to_string(ping);
}

void TJoinMenuScreen::UpdateServerList()
{
    _masterStatus->Text = TGameInfo::MasterReachable() ? "" : MASTER_UNREACHABLE;
    // The rows are made anew, but each shares its server record with _gameServerList, so a rebuild
    // shows what the record holds by now, such as a changed ping.
    _listBox->Clear();
    for (const auto& server : _gameServerList) {
        auto row = std::make_shared<TServerListRow>();
        row->Server = server;
        // The empty first cell keeps the cell indexes in step with the columns; the drawing fills
        // that column with pictures.
        row->Cells = {"", server->Name, StripAll(server->MapName),
                      std::to_string(server->PlayerCount) + " / " + std::to_string(server->MaxPlayerCount),
                      PingText(server->Ping)};
        _listBox->AddItem(row);
    }
}

void TJoinMenuScreen::RenderServerListItem(TListMenuElement& list, const Ref<TObject>& item, int selected, float x,
                                           float y, float w, float h)
{
    auto& device = CurrentGraphics();
    if (selected) {
        device.SetColor(57, 74, 98);
        device.DrawRect(x - 1, y - 1, w + 2, h + 2);
    }
    device.SetColor(255, 255, 255);
    const auto row = std::dynamic_pointer_cast<TServerListRow>(item);
    if (!row || !row->Server) return;
    const TGameInfo& server = *row->Server;
    float before = 0;
    // Stops at the shorter of cells and columns. Before is the sum of the width fractions to the
    // left: in a row 500 wide, "Map" starts at (0.12 + 0.34) * 500 = 230.
    for (std::size_t j = 0; j < row->Cells.size() && j < list.ColumnWidths.size(); ++j) {
        const float cellX = x + w * before;
        if (j == 0) {
            // The pictures are drawn without a clip, so one left from an earlier cell must not cut
            // them.
            ResetMenuClip();
            float flagWidth = 0;
            const auto& flag = server.IPLookupResult ? server.IPLookupResult->CountryFlag : nullptr;
            if (flag) {
                DrawImage(*flag, cellX + 1, y, 0);
                flagWidth = static_cast<float>(flag->Width);
            }
            // The padlock follows the flag by two pixels: after a flag 16 wide it stands at cellX
            // + 19, without a flag at cellX + 3.
            if (server.PasswordProtected == 1 && ServerLockImage())
                DrawImage(*ServerLockImage(), cellX + 1 + flagWidth + 2, y, 0);
        } else {
            DrawMenuCell(row->Cells[j], cellX, y + h / 2 - static_cast<float>(MenuTextHeight(" ")) / 2,
                         list.ColumnWidths[j] * w, y, h + 10);
        }
        before += list.ColumnWidths[j];
    }
}

void TJoinMenuScreen::Update(float amount)
{
    // A preset server takes the whole update: events, timers and the base update are left out, as
    // the join may already have put another screen in place.
    if (ManualJoinServer) {
        // Cleared first: a join that fails must not be tried again by the next update.
        const auto server = std::move(ManualJoinServer);
        ManualJoinServer = nullptr;
        ConnectToServer(server);
        return;
    }
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    const int64_t now = MilliSecs();
    if (now - _refreshTimer > REFRESH_INTERVAL) {
        UpdateServerList();
        _refreshTimer = now;
    }
    if (now - _fullRefreshTimer > FULL_REFRESH_INTERVAL) {
        DownloadGameList();
        UpdateServerList();
        // The clock is read again because the fetch may take a while. If it starts at 10000 and
        // takes 2000 ms, the next one is due after 17000, not 15000, so slow fetches do not follow
        // each other without a pause.
        _fullRefreshTimer = MilliSecs();
    }
    TMenuScreen::Update(amount);
}

void TJoinMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    const TObject* source = event.Source.get();
    if (event.Id == MENU_EVENT_ACTION) {
        if (source == _listBox.get()) {
            JoinSelectedServer();
        } else if (source == _refreshButton.get()) {
            DownloadGameList();
            UpdateServerList();
        } else if (source == _manualButton.get()) {
            std::make_shared<TManualJoinMenuScreen>()->Activate(0);
        } else if (source == _backButton.get()) {
            ReturnToGameMenu();
        }
    } else if (event.Id == MENU_EVENT_DIALOG_RESULT && _passwordDialog && source == _passwordDialog.get()) {
        // Everything needed is taken out of the members and the members are cleared before the
        // join, so neither a cancelled nor a refused attempt leaves a server or dialog behind for
        // a later event.
        const auto server = std::move(_passwordServer);
        const std::string password = _passwordDialog->Value;
        const int result = _passwordDialog->SelectedIndex;
        _passwordServer = nullptr;
        _passwordDialog = nullptr;
        // Index 0 is "Ok". A blank password counts as a cancel; the trimming is for this test
        // alone, and the password is passed on as typed.
        if (result == 0 && !Trim(password).empty() && server) {
            server->Password = password;
            ConnectToServer(server);
        }
    }
}

void TJoinMenuScreen::JoinSelectedServer()
{
    const int index = _listBox->SelectedIndex;
    // The selection may point past the rows after a refresh, or the list may be empty.
    if (index < 0 || index >= static_cast<int>(_listBox->Items.size())) return;
    const auto row = std::dynamic_pointer_cast<TServerListRow>(_listBox->Items[static_cast<std::size_t>(index)]);
    if (!row || !row->Server) return;
    if (row->Server->PasswordProtected == 1) {
        // The record itself is kept, not the row's index: the rows may be rebuilt while the player
        // types, and the index could then mean another server.
        _passwordServer = row->Server;
        _passwordDialog = TMessageBoxInputDialog::CreateInputDialog(
            "This server is password protected, please enter the password:", "Password Required");
        // The text box exists by now because CreateInputDialog has already shown the dialog.
        _passwordDialog->InputBox->Masked = 1;
        return;
    }
    ConnectToServer(row->Server);
}

std::string TJoinMenuScreen::RefusalMessage(int result)
{
    switch (result) {
    case 1: return "Server is currently full!";
    case 3: return "The password given was invalid, server refused connection.";
    case 4: return "Your version of the game does not match the servers.";
    case 5:
        return "Your data files appears to be corrupt, if you are making mods, check our website for further "
               "information.";
    case 6: return "Your computer has been banned (either from this server or globally).";
    // Takes "unable to connect" (2) and any code without a text of its own, so a refusal never
    // shows an empty box.
    default:
        return "Unable to connect to server. Ask the host to forward their ports (see https://portforward.com for "
               "how)!";
    }
}

int TJoinMenuScreen::ConnectToServer(const std::shared_ptr<TGameInfo>& server)
{
    // Tested before the loading screen appears, so this refusal has nothing to take down again.
    if (!GameEngine || GameEngine->_configFile->Profile_Username.empty()) {
        TMessageBoxMenuDialog::Create("You need a username to enter a game! Please enter one in the loadout menu.", "",
                                      {"Ok"}, 0);
        return 0;
    }
    BeginStartupPhase("joining");
    auto& session = MenuSessionServices();
    const std::string address = server->IP + ":" + std::to_string(server->Port);
    CallService(session.RenderLoading, "Connecting to " + address + "...");
    Log("Connecting to " + address + "...", 3);
    // Without a connect service no session can be made, which is reported like a server that does
    // not answer.
    const int result = session.ConnectToServer ? session.ConnectToServer(server) : RESULT_UNREACHABLE;
    if (result != RESULT_JOINED) {
        TMessageBoxMenuDialog::Create(RefusalMessage(result), "", {"Ok"}, 0);
        CallService(session.FinishRenderLoading);
        return 0;
    }
    // Joins over the local host, such as a game this player hosts, are not announced: the address
    // would mean nothing to others in the channel.
    if (!LocalAddress(server->IP) && GameIRC)
        GameIRC->SendInternal("{username} connected to [c=0,200,0]" + address + "[/c].");
    Log("Saving server configuration ...", 3);
    GameEngine->SaveConfig();
    Log("Starting map...", 3);
    // The factory may be unset, and it may return no state; activation needs both.
    if (const auto& newGameState = EngineServices().Gameplay.NewGameState)
        if (auto state = newGameState()) state->Activate();
    return 1;
}
