/*
 * Registers the session groups through one call, in a fixed order that also sets their
 * registration order.
 */
#include "script/natives/native_library_session.h"

void RegisterSessionNatives()
{
    RegisterParticipantNatives();
    RegisterInventoryNatives();
    RegisterScoreNatives();
    RegisterShopNatives();
    RegisterRulesNatives();
    RegisterSpawningNatives();
    RegisterGameModeNatives();
    RegisterCutsceneNatives();
}
