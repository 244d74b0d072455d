// The start-up check of the ports in the configuration.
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
        const std::string refusal = PortSettingRefusal(*_configFile, port.Field);
        if (refusal.empty()) continue;
        if (IsServer()) Log(refusal, 0);
        Log(refusal, 1);
        refused += refusal + "\n";
    }
    if (!refused.empty()) Notify(refused + "The game goes on and uses no such port.", true);
}
