#pragma once
// What the engine's start-up, main loop and shutdown need of the layers above it (network,
// gameplay, front end, tools, world, console). Each layer fills in its group at start-up
// (app/main.cpp); an empty function is a part that is not there yet, and the engine then
// does the least that still lets the program start, run and stop.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TState;

// The master server, the game session, NAT detection and port mapping.
struct TNetworkServices {
    std::function<bool(const std::string& host, int32_t port)> ConnectMaster;  // false: no link
    std::function<void()> PollMaster;
    std::function<void()> RegisterClient;
    // 1 when the report could be sent (no reply awaited), 0 without a master-server link.
    std::function<int(const std::string& report)> UploadCrash;
    std::function<std::string()> QueryUpdate;  // "version,location" or ""
    std::function<std::vector<std::string>()> Usergroups;
    std::function<void()> UnregisterServer;
    std::function<void()> CloseNetwork;
    std::function<void()> UpdateNetwork;  // the game session's per-pass work; a host sends snapshots
    std::function<void()> PumpSockets;    // ping checks and every ENet socket
    // Reads and acknowledges what came on every connection and sends what waits, without
    // dispatching it, when that is due. Long steps (a picture or a script loaded on a busy
    // machine) call it between their parts: a peer that waits seconds for acknowledgements
    // gives up, or takes the stall for the network's round trip.
    std::function<void()> ServiceDuringLongStep;
    // Sends a packet to every client (reliable, channel 0).
    std::function<void(int packetID, const std::string& payload)> BroadcastPacket;
    // Begins the NAT test against a STUN server; it goes on while the start-up does, advanced
    // by PumpSockets. Exceptions are the caller's.
    std::function<void(const std::string& host, int32_t port)> StartNatTest;
    // UPnP port mappings of the game port toward this machine; the caller ignores errors.
    std::function<void(int32_t port)> MapPorts;
    // Server mode: refreshes the advertised server information.
    std::function<void()> RefreshServerInfo;
};

// The IRC chat client of a player's process.
struct TChatServices {
    std::function<bool(const std::string& host, int32_t port, const std::string& user, const std::string& channel)>
        Connect;
    std::function<void()> Update;
    std::function<void()> Disconnect;
};

// The dedicated server's status window.
struct TServerWindowServices {
    std::function<void()> Create;
    std::function<void()> Show;
    std::function<int()> ProcessEvent;  // 1: the window asked to close
    std::function<void()> Dispose;      // safe to call twice
};

// The player profile, ranks and achievements.
struct TProfileServices {
    std::function<void(const std::string& path)> LoadRanks;
    std::function<void(const std::string& path)> CreateAchievement;
    std::function<void(const std::string& autosavePath, bool server)> NewProfile;
    std::function<void(const std::string& path)> Save;
    std::function<void(const std::string& path)> Load;
    std::function<void()> AutoSave;
    std::function<void(const std::vector<std::string>& usergroups)> ValidateForUsergroup;
    std::function<void()> BuyAutomaticItems;
};

// The in-game state, the menus, the world's per-update followers and the content loaders.
struct TGameplayServices {
    std::function<Ref<TState>()> NewGameState;
    // Why a server's start map would not load, naming the map and what is wrong; "" when it
    // would. Asked once the game data is mounted, before the server asks anyone anything.
    std::function<std::string(const std::string& map)> StartMapProblem;
    std::function<bool(const TState* state)> IsGameState;
    std::function<void(int budgetMs)> RunScripts;
    std::function<void()> LoadGameStateMedia;
    std::function<void()> UpdateCamera;
    std::function<void()> RenderCameraOverlay;
    std::function<void()> UpdateWidgets;  // the second widget toolkit
    std::function<void(int& width, int& height)> MapSize;  // in-game map size in pixels
    std::function<void(const std::string& path)> LoadWeaponFile;
    std::function<void(const std::string& path, const std::string& name)> LoadWeaponModifierFile;
    std::function<void(const std::string& path)> LoadItemFile;
    std::function<void()> BuildItemSpawnTable;
    std::function<void(const std::string& path)> LoadCountryDatabase;
    std::function<void()> CreatePlayerMedia;  // loads the avatar's media once
};

// The menu screens of the front end.
struct TMenuServices {
    std::function<void()> LoadMedia;
    std::function<void()> Update;
    std::function<void()> Render;
    std::function<void()> ActivateStartScreen;
    std::function<void()> BeginUpdate;  // the start screen downloads the update
    std::function<void()> BeginCredits;
    std::function<void(const std::string& text, const std::string& title)> MessageBox;
    std::function<void(const std::string& name, const std::string& location, const std::string& version)>
        DownloadModPrompt;
    // Hosts the map as a game for this player alone (the map the game was started on) and joins it.
    std::function<void(const std::string& map)> HostLocalGame;
    std::function<void(const std::string& address, int32_t port, const std::string& password)> ConnectToServer;
    std::function<void()> RenderSubMenuBackground;
};

// The console and the key-binding table.
struct TConsoleServices {
    std::function<void()> Initialize;
    std::function<void()> Update;
    std::function<void()> Render;
    std::function<void()> FlushInput;
    std::function<void()> PollInput;
    std::function<bool(int code)> KeyDown;
};

// The key-binding table (300 codes) and the key names.
struct TKeyBindingServices {
    std::function<std::string(int code)> ActionOf;
    std::function<std::string(int code)> KeyName;
    std::function<int(const std::string& name)> KeyFromName;
    std::function<int(const std::string& action)> KeyFromAction;
    std::function<void(int code, const std::string& action)> Bind;
    std::function<void(int code)> Unbind;
};

struct TEngineServices {
    TNetworkServices Network;
    TChatServices Chat;
    TServerWindowServices ServerWindow;
    TProfileServices Profile;
    TGameplayServices Gameplay;
    TMenuServices Menus;
    TConsoleServices Console;
    TKeyBindingServices Keys;
};

TEngineServices& EngineServices();

// Calls f with the arguments when it is set.
template <class F, class... A>
void CallService(const F& f, A&&... args)
{
    if (f) f(std::forward<A>(args)...);
}
