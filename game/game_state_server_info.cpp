// The server's entry on the master server and the end of a server nobody plays on any more.
#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "game/game_state.h"
#include "net/hosted_server.h"
#include "net/network.h"
#include "platform/clock.h"

#include <algorithm>

namespace {

bool IsServerProcess() { return NetworkConfig().Game_IsServer == 1; }

}  // namespace

void TGameState::RegisterServer() { RegisterHostedServer(_mapURL); }

void TGameState::UpdateServerInfo()
{
    const int32_t participants = static_cast<int32_t>(CurrentNetwork().ClientList.Count());
    if (IsServerProcess()) {
        const int64_t now = MilliSecs();
        if (now > _heartbeatTimer) {
            RegisterServer();
            _heartbeatTimer = now + HEARTBEAT_INTERVAL;
        }
        if (participants != _lastConnectedClientCount || _mapURL != _lastMapURL) {
            RegisterServer();
            _lastConnectedClientCount = participants;
            _lastMapURL = _mapURL;
        }
    }
    _maximumClientsConnected = std::max(_maximumClientsConnected, participants);
    if (IsServerProcess() && participants == 0 && _maximumClientsConnected > 0 &&
        NetworkConfig().Game_CloseOnNoClients == 1 && GameEngine && GameEngine->_close != 1) {
        Log("Server closing down, no players online.");
        // The main loop ends after this pass and the clean-up unregisters the server, so the
        // process leaves with status 0 and the master lists it no longer.
        GameEngine->_close = 1;
    }
}
