#pragma once
// This process as one machine of a game, set up as the program is before its main loop: the
// classes, the game's data archive, the session's and the gameplay's services, a participant
// profile of its own, and ENet's sockets pumped by every wait. The caller adds what else it
// needs and activates an in-game state.
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "frontend/profile/profile.h"
#include "game/game_classes.h"
#include "game/gameplay_wiring.h"
#include "net/enet_socket.h"
#include "net/master_messages.h"
#include "net/network_entity_snapshot.h"
#include "net/participant_profile.h"
#include "net/session_wiring.h"
#include "platform/reflection.h"
#include "script/natives/native_game_state.h"
#include "script/natives/script_natives.h"
#include "world/area_classes.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <memory>
#include <string>

// The archive stays loaded while the returned file lives.
inline std::shared_ptr<TPakFile> SetUpGameMachine(const std::string& gameDataArchive)
{
    RegisterPlatformClasses();
    RegisterIniClasses();
    RegisterPakClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    // The map's area markers: where the movement bot may walk and which zones players wake.
    RegisterAreaClasses();
    RegisterWorldObjectClasses();
    RegisterMasterClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    InstallPakStreamFactory();
    RegisterScriptNatives();
    auto gameData = LoadPakFile(gameDataArchive, "", 0);
    GameEngine = std::make_shared<TGameEngine>();
    WireSessionServices();
    WireGameplayServices();
    NativeGameState().InGame = InGameState;
    auto profile = std::make_shared<TProfile>();
    ParticipantProfileServices().New = [] { return std::make_shared<TProfile>(); };
    ParticipantProfileServices().Local = [profile]() -> std::shared_ptr<TParticipantProfile> { return profile; };
    EngineServices().Network.PumpSockets = ENet_UpdateSockets;
    return gameData;
}
