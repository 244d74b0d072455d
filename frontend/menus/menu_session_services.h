#pragma once
// What the menus need of the game session and the in-game state: joining a server, leaving
// the game, the participants and votes, the loading screen and the in-game menu. The network
// and gameplay layers fill it in at start-up; an empty entry is a part that is not there
// yet, and the menus do without it (nothing joins, nobody is listed, no vote is called).
#include "engine/graphics/image.h"
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGameInfo;

// One participant of the session as the in-game menu lists it.
struct TMenuParticipant {
    int32_t Id = 0;
    std::string Username;
    int32_t Rank = 0;
    bool HasPlayer = false;  // an avatar in the world; without one the player is dead
    float Health = 0;
    float MaxHealth = 0;
    int32_t Ping = 0;  // the average, in ms
    Ref<TImage> Flag;  // the country's flag; null when unknown
    // The participant's entry of the chat's player colours, as the table holds it.
    int Red = 255, Green = 255, Blue = 255;
};

struct TMenuSessionServices {
    // Joins the server: 0 when the game was entered, else the refusal (1 full, 3 wrong
    // password, 4 other version, 5 damaged data, 6 banned, anything else unreachable).
    std::function<int(const std::shared_ptr<TGameInfo>& server)> ConnectToServer;
    std::function<void()> CloseSession;
    // The session's participants in list order, the local one included.
    std::function<std::vector<TMenuParticipant>()> Participants;
    // The host as the session's connection sees it: dotted IPv4 address and port.
    std::function<std::string()> RemoteAddress;
    std::function<int32_t()> RemotePort;
    std::function<bool()> VoteRunning;
    // Type 1 restarts the map, 2 changes it (argument: the map), 3 kicks (argument: the id).
    std::function<void(int type, const std::string& argument)> CallVote;

    // The loading screen with a line of text, shown at once; and its end.
    std::function<void(const std::string& text)> RenderLoading;
    std::function<void()> FinishRenderLoading;
    // Opens or closes the in-game menu.
    std::function<void()> ToggleSubMenu;
    std::function<std::string()> MapPath;
    std::function<std::string()> GameModePath;
    std::function<std::string()> GameModeDescription;
};

TMenuSessionServices& MenuSessionServices();
