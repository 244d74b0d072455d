// The start-up check of the ports in the configuration: a refused one is used by nothing and
// never written back into the player's file.
#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "engine/port_setting.h"
#include "platform/dialogs.h"

void TGameEngine::RefuseBadPorts()
{
    // A server checks the chat port too, though only a game chats: a port it was given that is
    // none is a mistake in its settings all the same, told before it goes online.
    std::string refused;
    for (const char* field : {"Game_Port", "Master_Port", "STUN_Port", "IRC_Port"}) {
        const std::string refusal = RefusePortSetting(*_configFile, field);
        if (refusal.empty()) continue;
        // A server ends on the first (level 0 is fatal); a game names them all and goes on.
        Log(refusal, IsServer() ? 0 : 1);
        refused += refusal + "\n";
    }
    if (!refused.empty()) Notify(refused + "The game goes on and uses no such port.", true);
}
