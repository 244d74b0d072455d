#pragma once
// The server browser: the game servers the master server lists, with flag, lock, name, map,
// players and ping, rows rebuilt every second and the list fetched every five; while the
// master server cannot be reached (the game connects again by itself), a line says so. Its
// ConnectToServer is the one way any menu joins a server; every refusal becomes a box.
#include "frontend/menus/input_dialog.h"
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_screen.h"
#include "net/game_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A row of the server list: the record, and the texts of the name, map, users and ping
// columns behind the empty cell of the flag column.
class TServerListRow : public TMenuListRow {
public:
    std::shared_ptr<TGameInfo> Server;
};

class TJoinMenuScreen : public TMenuScreen {
public:
    static constexpr int REFRESH_INTERVAL = 1000;
    static constexpr int FULL_REFRESH_INTERVAL = 5000;
    static constexpr const char* MASTER_UNREACHABLE = "Master server unreachable, trying again ...";

    TJoinMenuScreen();

    std::vector<std::shared_ptr<TGameInfo>> _gameServerList;
    Ref<TListMenuElement> _listBox;
    Ref<TButtonMenuElement> _backButton, _manualButton, _refreshButton;
    Ref<TTextMenuElement> _masterStatus;  // empty while the master answers
    int64_t _refreshTimer;
    Ref<TMessageBoxInputDialog> _passwordDialog;
    std::shared_ptr<TGameInfo> _passwordServer;
    // Joined as soon as the screen updates (other screens set it before activating it).
    std::shared_ptr<TGameInfo> ManualJoinServer;
    int64_t _fullRefreshTimer;

    void Update(float amount) override;
    void UpdateServerList();
    void DownloadGameList();
    // 1 when the game was entered; 0 after the message box that says why not.
    static int ConnectToServer(const std::shared_ptr<TGameInfo>& server);
    static void RenderServerListItem(TListMenuElement& list, const Ref<TObject>& item, int selected, float x, float y,
                                     float w, float h);

    // The ping column: the number, "-" for a failed test (-1), nothing while untested (-2).
    static std::string PingText(int32_t ping);
    // What a refused join tells the player.
    static std::string RefusalMessage(int result);

private:
    void HandleMenuEvent(const TMenuEvent& event);
    void JoinSelectedServer();
};

// The padlock drawn beside protected servers, loaded by the first browser made.
Ref<TImage>& ServerLockImage();
