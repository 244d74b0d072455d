// The start-up check of the ports in the configuration: a refused one is used by nothing and
// never written back into the player's file.
#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "engine/port_setting.h"
#include "platform/dialogs.h"

void TGameEngine::RefuseBadPorts()
{
    // A server hosts, lists itself and tests its NAT; only a game chats.
    struct TPortUse {
        const char* Field;
        bool ServerUses;
    };
    const TPortUse ports[] = {{"Game_Port", true}, {"Master_Port", true}, {"STUN_Port", true}, {"IRC_Port", false}};
    std::string refused;
    for (const TPortUse& port : ports) {
        if (IsServer() && !port.ServerUses) continue;
        const std::string refusal = RefusePortSetting(*_configFile, port.Field);
        if (refusal.empty()) continue;
        // A server ends on the first (level 0 is fatal); a game names them all and goes on.
        Log(refusal, IsServer() ? 0 : 1);
        refused += refusal + "\n";
    }
    if (!refused.empty()) Notify(refused + "The game goes on and uses no such port.", true);
}
