/*
 * Shows a server's players and load figures in a two-tab window and connects that window to the
 * engine through service entries. The engine's ProcessEvent entry pumps the toolkit and hands each
 * event to the window, where a timer tick leads to SyncWindow. That method takes one fresh
 * TServerStatus from the status function and writes it into the list and labels, so the widgets
 * hold no figures of their own. The single window lives in ServerWindowInstance, and the entries
 * accept its absence, which is how a server without a display keeps running.
 */
#include "tools/server_window/server_window.h"

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/game_ini_file.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/start_map_file.h"
#include "platform/dialogs.h"
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/panel.h"
#include "world/path_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int MAX_PLAYERS = 4;

// The result is exactly width characters long: "abc" at width 5 gains two blanks, while "abcdefg"
// is cut to "abcde".
std::string FitColumn(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, std::min(text.size(), width));
    out.resize(width, ' ');
    return out;
}

std::string Rounded(float value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// A time with three significant digits, down to a microsecond: a server's passes take a
// fraction of a millisecond, and no run of digits goes below what was measured.
std::string Milliseconds(float value)
{
    // For example 0.5 becomes "0.500ms", 5.25 becomes "5.25ms", 12.34 becomes "12.3ms" and 250
    // becomes "250ms".
    const int decimals = value < 1 ? 3 : value < 10 ? 2 : value < 100 ? 1 : 0;
    return Rounded(value, decimals) + "ms";
}

std::string Kilobytes(int64_t bytes)
{
    // Units of 1024 bytes, so 1536 bytes read "1.50kb".
    return Rounded(static_cast<float>(bytes) / 1024.0f, 2) + "kb";
}

std::shared_ptr<TGuiLabel> StatisticsLabel(const std::string& text, int y, int width, TGuiPanel& panel)
{
    auto label = TGuiLabel::Create(text, 5, y, width, 15, panel);
    label->SetLayout({EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_CENTERED});
    return label;
}

}  // namespace

TServerStatus CurrentServerStatus()
{
    TServerStatus status;
    TNetwork& network = CurrentNetwork();
    network.ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
        status.Participants.push_back({client->_id, client->_username, client->_ping});
    });
    // A dedicated server loads its map when the first player joins, and afresh after the last
    // one left: until then it names the start map that game loads.
    status.MapName = network.CurrentMap.empty() ? SessionMapName(NetworkConfig().Game_StartMap) : network.CurrentMap;
    status.BytesSent = network.GetSendBytes();
    status.BytesReceived = network.GetRecievedBytes();
    status.PathTime = PathSearchTime;
    // Without an engine these figures keep their zero defaults and InGame stays false. PathTime
    // comes from a global and is copied in either case.
    if (GameEngine) {
        status.NetworkTime = GameEngine->_loop.NetworkTime;
        status.UpdateTime = GameEngine->_loop.UpdateTime.Last;
        status.Ups = GameEngine->_loop.Ups;
        // The service may be unset, so it is tested before it is called.
        const auto& isGameState = EngineServices().Gameplay.IsGameState;
        status.InGame = GameEngine->_state && isGameState && isGameState(GameEngine->_state.get());
    }
    return status;
}

std::string ServerListRow(const std::string& id, const std::string& name, const std::string& ping)
{
    // A row is 34 characters wide with no separators, so a name of 25 characters or more runs
    // straight into the ping.
    return FitColumn(id, 4) + FitColumn(name, 25) + FitColumn(ping, 5);
}

std::string ServerPlayerRow(const TServerParticipant& player)
{
    // Halves round away from zero: a ping of 42.5 is shown as 43.
    return ServerListRow(std::to_string(player.Id), player.Name, std::to_string(std::lround(player.Ping)));
}

// The status function must be callable, since the constructor already invokes it through
// SyncWindow. That call comes last because SyncWindow uses the tabber, list and labels without
// checking them.
TServerWindow::TServerWindow(const std::string& gameName, std::function<TServerStatus()> status)
    : status_(std::move(status))
{
    _window = TGuiWindow::Create(gameName + " Server", 400, 200, {true, false, false});
    _window->CenterOnDesktop();
    _tabber = TGuiTabber::Create(0, 0, _window->ClientWidth(), _window->ClientHeight(), *_window);
    _tabber->SetLayout(EDGES_ALL);
    _tabber->AddTab("Players");
    _tabber->AddTab("Statistics");
    for (auto& panel : _panels) {
        panel = TGuiPanel::Create(0, 0, _tabber->ClientWidth(), _tabber->ClientHeight(), *_tabber);
        panel->SetLayout(EDGES_ALL);
    }
    // Agrees with the initial _lastSelectedTab of 0; SyncWindow touches the panels only when the
    // selection differs from that field.
    _panels[1]->Hide();
    _playerListBox = TListBox::Create(0, 0, _panels[0]->Width(), _panels[0]->Height(), *_panels[0]);
    _playerListBox->SetLayout(EDGES_ALL);
    // The columns are made with blanks, so they line up only in a fixed-width font.
    _playerListBox->SetFixedFont(8);
    TGuiPanel& statistics = *_panels[1];
    _currentMapLabel = StatisticsLabel("Current Map: ", 5, 400, statistics);
    _currentPlayerLabel = StatisticsLabel("Players: ", 25, 300, statistics);
    _dataSentLabel = StatisticsLabel("Data Sent: ", 45, 300, statistics);
    _dataRecvLabel = StatisticsLabel("Data Recv: ", 60, 300, statistics);
    _networkTimeLabel = StatisticsLabel("Network Time: ", 80, 300, statistics);
    _updateTimeLabel = StatisticsLabel("Update Time: ", 95, 300, statistics);
    _pathTimeLabel = StatisticsLabel("Path Time: ", 110, 300, statistics);
    _timer = TGuiTimer::Create(10);
    SyncWindow();
}

TServerWindow::~TServerWindow() { Dispose(); }

// Can run twice, once from the service entry and again from the destructor; the second call ends
// at the null _window. The same null makes SyncWindow, ShowDialog and ProcessEvent do nothing
// afterwards.
void TServerWindow::Dispose()
{
    _timer.reset();
    if (!_window) return;
    _window->Hide();
    // The window's object frees the window and every widget in it.
    _window.reset();
}

void TServerWindow::ShowDialog()
{
    if (_window) _window->Show();
}

int TServerWindow::ProcessEvent(const TGuiEvent& event)
{
    if (!_window) return 0;
    if (event.Id == EVENT_WINDOWCLOSE && event.Source == _window.get()) return 1;
    if (event.Id == EVENT_TIMERTICK) SyncWindow();
    return 0;
}

void TServerWindow::SyncWindow()
{
    if (!_window) return;
    const int selected = _tabber->SelectedTab();
    // The range test keeps an index such as -1 away from _panels. With two panels, 1 - selected is
    // the other one.
    if (selected != _lastSelectedTab && selected >= 0 && selected < 2) {
        _panels[selected]->Show();
        _panels[1 - selected]->Hide();
        _lastSelectedTab = selected;
    }
    const TServerStatus status = status_();
    SyncPlayerList(status);
    _currentMapLabel->SetText("Current Map: " + status.MapName);
    _currentPlayerLabel->SetText("Players: " + std::to_string(status.Participants.size()) + "/" +
                                 std::to_string(MAX_PLAYERS));
    _dataSentLabel->SetText("Data Sent: " + Kilobytes(status.BytesSent));
    _dataRecvLabel->SetText("Data Recv: " + Kilobytes(status.BytesReceived));
    _networkTimeLabel->SetText("Network Time: " + Milliseconds(status.NetworkTime));
    _updateTimeLabel->SetText("Update Time: " + Milliseconds(status.UpdateTime) + " (" + std::to_string(status.Ups) +
                              "UPS)");
    // Outside a game the label keeps its previous text.
    if (status.InGame) _pathTimeLabel->SetText("Path Gen Time: " + Milliseconds(status.PathTime));
}

void TServerWindow::SyncPlayerList(const TServerStatus& status)
{
    const int count = static_cast<int>(status.Participants.size());
    // A first sync without players matches the initial _playerLastCount of 0; the ItemCount test
    // still lets it through, so that the header row gets written.
    if (count == _playerLastCount && _playerListBox->ItemCount() > 0) return;
    // The list never shrinks: rows of players who left become blank.
    const int rows = std::max(_playerListBox->ItemCount(), count + 1);
    while (_playerListBox->ItemCount() < rows) _playerListBox->AddItem(" ");
    _playerListBox->SetItemText(0, ServerListRow("ID", "NAME", "PING"));
    // Row 0 is the header, so the first participant sits in row 1. When three players drop to one,
    // the list keeps four rows: row 1 is rewritten and rows 2 and 3 are blanked.
    for (int row = 1; row < rows; ++row) {
        if (row <= count) {
            _playerListBox->SetItemText(row, ServerPlayerRow(status.Participants[static_cast<std::size_t>(row - 1)]));
        } else {
            _playerListBox->SetItemText(row, " ");
        }
    }
    _playerLastCount = count;
}

namespace {
// Null until Create has made a window and again after Dispose, so each entry that uses it tests it
// first.
std::shared_ptr<TServerWindow>& ServerWindowInstance()
{
    static std::shared_ptr<TServerWindow> window;
    return window;
}
}  // namespace

void WireServerWindowServices()
{
    auto& services = EngineServices().ServerWindow;
    services.Create = [] {
        // Asked before any toolkit call: a server without a display runs windowless.
        if (!DisplayAvailable()) return;
        const std::string name = GameEngine && GameEngine->_configFile ? GameEngine->_configFile->Game_Name : "";
        ServerWindowInstance() = std::make_shared<TServerWindow>(name);
    };
    services.Show = [] {
        if (ServerWindowInstance()) ServerWindowInstance()->ShowDialog();
    };
    // Drains the queue on each call but stops at a close request, leaving later events queued.
    // Without a window it answers 0, the same as when nobody asked to close.
    services.ProcessEvent = [] {
        const auto& window = ServerWindowInstance();
        if (!window) return 0;
        PumpGui();
        while (const auto event = PollGuiEvent())
            if (window->ProcessEvent(*event) == 1) return 1;
        return 0;
    };
    services.Dispose = [] {
        // Frees the toolkit window at once, even if something else still shares the TServerWindow
        // object.
        if (ServerWindowInstance()) ServerWindowInstance()->Dispose();
        ServerWindowInstance().reset();
    };
}
