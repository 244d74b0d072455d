#pragma once
// The status window of a server process: the session's players and a few load figures,
// refreshed ten times a second. It is made only where a display can be opened; a server
// without one runs windowless.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGuiTimer;
class TGuiWindow;
class TGuiLabel;
class TListBox;
class TGuiPanel;
class TGuiTabber;
struct TGuiEvent;

// What the window shows, gathered from the session and the engine once per refresh.
struct TServerParticipant {
    int32_t Id = 0;
    std::string Name;
    float Ping = 0;
};
struct TServerStatus {
    std::vector<TServerParticipant> Participants;
    std::string MapName;  // the map played, or the one the next game loads while none is
    int64_t BytesSent = 0, BytesReceived = 0;
    float NetworkTime = 0, UpdateTime = 0;
    int32_t Ups = 0;
    bool InGame = false;
    float PathTime = 0;  // path searches of the last world update
};
// The running session and engine (empty figures where there is none).
TServerStatus CurrentServerStatus();

// One row of the player list: the three texts padded with blanks or cut to 4, 25 and 5
// characters.
std::string ServerListRow(const std::string& id, const std::string& name, const std::string& ping);
// A participant's row: the ping in whole milliseconds, as peers measure it.
std::string ServerPlayerRow(const TServerParticipant& player);

class TServerWindow : public TObject {
public:
    // Builds the window (hidden) and fills it once; needs a display.
    explicit TServerWindow(const std::string& gameName,
                           std::function<TServerStatus()> status = CurrentServerStatus);
    ~TServerWindow() override;

    void Dispose() override;
    virtual void SyncWindow();
    // 1 for the window's own close request; a timer tick refreshes.
    virtual int ProcessEvent(const TGuiEvent& event);
    virtual void ShowDialog();

    std::shared_ptr<TGuiWindow> _window;
    std::shared_ptr<TGuiTabber> _tabber;
    std::shared_ptr<TGuiPanel> _panels[2];
    int _lastSelectedTab = 0;
    std::shared_ptr<TGuiTimer> _timer;
    std::shared_ptr<TListBox> _playerListBox;
    int _playerLastCount = 0;
    std::shared_ptr<TGuiLabel> _currentMapLabel, _currentPlayerLabel, _dataSentLabel, _dataRecvLabel, _networkTimeLabel,
        _updateTimeLabel, _pathTimeLabel;

private:
    void SyncPlayerList(const TServerStatus& status);
    std::function<TServerStatus()> status_;
};

// Fills the engine's server-window entries: made only when a display can be opened.
void WireServerWindowServices();
