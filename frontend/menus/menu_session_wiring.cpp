/*
 * Joins menus and game through callbacks in both directions: the session table lets the menus
 * query and steer the network and game state, and the in-game table lets the game open and close
 * menu screens. Each callback fetches the current network or game state when it runs, so replacing
 * either needs no rewiring. Participants builds a new list on each call, so a list already handed
 * out does not follow later joins, leaves or health changes.
 */
#include "frontend/menus/menu_session_wiring.h"

#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_session_services.h"
#include "frontend/menus/sub_menu_screen.h"
#include "game/game_mode.h"
#include "game/game_state.h"
#include "game/in_game_menu_services.h"
#include "game/player.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/participant_profile.h"
#include "net/tcp_socket.h"

#include <array>

namespace {

// The chat's player colours, by participant id + 1 (0 is the server's).
constexpr std::array<std::array<int, 3>, 5> CHAT_PLAYER_COLOURS = {
    {{128, 128, 128}, {248, 0, 0}, {24, 128, 248}, {16, 168, 64}, {255, 240, 25}}};

// Copies what the in-game menu lists about one client. Parts the client lacks keep a default: rank
// 0 without a profile, no flag without a country lookup.
TMenuParticipant MenuParticipant(const TNetworkClient& client)
{
    TMenuParticipant participant;
    participant.Id = client._id;
    participant.Username = client._username;
    participant.Rank = client._profile ? client._profile->ParticipantRank() : 0;
    participant.HasPlayer = client._player != nullptr;
    // HasPlayer is set for an avatar of whatever class, but health is read only from a TPlayer;
    // for another class both health values stay 0.
    if (const auto player = std::dynamic_pointer_cast<TPlayer>(client._player)) {
        participant.Health = player->_health;
        participant.MaxHealth = player->_maxHealth;
    }
    participant.Ping = static_cast<int32_t>(client._pingAverage);
    if (client._geoIPResult) participant.Flag = client._geoIPResult->CountryFlag;
    // Id -1, the server, gives entry 0 (grey) and id 3 gives entry 4, the last. Id 4 gives 5,
    // which is past the table, so the default white stays. An id below -1 turns into a huge
    // unsigned number and fails the same test.
    const std::size_t entry = static_cast<std::size_t>(client._id + 1);
    if (entry < CHAT_PLAYER_COLOURS.size()) {
        participant.Red = CHAT_PLAYER_COLOURS[entry][0];
        participant.Green = CHAT_PLAYER_COLOURS[entry][1];
        participant.Blue = CHAT_PLAYER_COLOURS[entry][2];
    }
    return participant;
}

}  // namespace

void WireMenuSession()
{
    auto& session = MenuSessionServices();
    session.ConnectToServer = [](const std::shared_ptr<TGameInfo>& server) {
        return CurrentNetwork().ConnectToServer(server);
    };
    session.CloseSession = [] { CurrentNetwork().Close(); };
    session.VoteRunning = [] { return CurrentNetwork().VoteInProgress == 1; };
    session.CallVote = [](int type, const std::string& argument) { CurrentNetwork().CallVote(type, argument, nullptr); };
    session.Participants = [] {
        std::vector<TMenuParticipant> participants;
        CurrentNetwork().ClientList.ForEach(
            [&](const std::shared_ptr<TNetworkClient>& client) { participants.push_back(MenuParticipant(*client)); });
        return participants;
    };
    session.RemoteAddress = [] {
        // Without a socket there is no host to name, so the address is empty here and the port
        // below is 0.
        const auto& socket = CurrentNetwork().Socket;
        return socket ? DottedIP(ENet_SocketRemoteIP(socket)) : std::string();
    };
    session.RemotePort = [] {
        const auto& socket = CurrentNetwork().Socket;
        return socket ? ENet_SocketRemotePort(socket) : 0;
    };

    session.RenderLoading = [](const std::string& text) { TGameState::RenderLoading(text); };
    session.FinishRenderLoading = [] { TGameState::FinishRenderLoading(); };
    session.ToggleSubMenu = [] {
        // Without a game state there is no in-game menu to toggle, and the call does nothing.
        if (auto* state = CurrentGameState()) state->ToggleSubMenu();
    };
    session.MapPath = [] {
        const auto* state = CurrentGameState();
        return state ? state->_mapURL : std::string();
    };
    session.GameModePath = [] {
        const auto* state = CurrentGameState();
        // A game state can be there without a mode, so both are checked before the URL is read;
        // the description below does the same.
        return state && state->_gameMode ? state->_gameMode->URL : std::string();
    };
    session.GameModeDescription = [] {
        const auto* state = CurrentGameState();
        return state && state->_gameMode ? state->_gameMode->Description : std::string();
    };

    auto& inGame = InGameMenuServices();
    inGame.OpenSubMenu = [] { std::make_shared<TSubMenuScreen>()->Activate(0); };
    // The in-game menu slides out here, while CloseMenuScreens below drops the screen at once.
    inGame.CloseSubMenu = [] { TMenuScreen::DeactivateActive(0); };
    inGame.CloseMenuScreens = [] {
        TMenuScreen::DeactivateActive(1);
        // A question left open on the title screen (the first start's name, with "-map") would
        // stay drawn over the game and take its keys.
        TMenuScreen::ActiveDialog = TMenuScreen::ClosingDialog = nullptr;
    };
    inGame.MenuScreenShown = [] { return TMenuScreen::ActiveScreen || TMenuScreen::PreviousScreen; };
}
