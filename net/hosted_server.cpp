#include "net/hosted_server.h"

#include "engine/game_ini_file.h"
#include "net/game_info.h"
#include "net/network.h"
#include "net/start_map_file.h"

void RegisterHostedServer(const std::string& mapURL)
{
    const TGameINIFile& config = NetworkConfig();
    if (config.Game_IsServer != 1) return;
    // A map file on disk is announced by its name: the folder it lies in stays on this machine.
    TGameInfo::RegisterServer(config.Game_ServerName, SessionMapName(mapURL.empty() ? config.Game_StartMap : mapURL),
                              static_cast<int>(CurrentNetwork().ClientList.Count()), TNetwork::MAXIMUM_CLIENTS,
                              config.Game_Port, config.Game_Password, config.Game_DoNotAdvertise,
                              config.Game_CloseOnNoClients == 0 ? 1 : 0);
}
