// Loading, unloading, finishing and restarting maps.
#include "engine/core/game_engine.h"
#include "engine/core/startup_phases.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/pak_file_api.h"
#include "engine/sound/background_music.h"
#include "game/zombies/zombie_lists.h"
#include "game/game_mode.h"
#include "game/game_state.h"
#include "game/network_entity.h"
#include "game/objective.h"
#include "game/player.h"
#include "game/script_run.h"
#include "game/host_role.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "script/script_process.h"
#include "script/virtual_machine.h"
#include "world/camera.h"
#include "world/effects/effect_pools.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/shader_fx/low_health_shader.h"
#include "world/shader_fx/post_process_effects.h"
#include "world/shader_fx/shader_entity.h"

namespace {

// LoadMap compares this prefix without regard to case and cuts it off, so
// "pak::Bin\Maps\arena.map" gives the _mapUID "arena.map" while _mapURL keeps the whole path.
const std::string INTERNAL_MAP_PREFIX = "pak::bin\\maps\\";

bool IsPlayer(const TEntity& entity) { return dynamic_cast<const TPlayer*>(&entity) != nullptr; }

// A resource a map names: inside the game's folders and there.
bool MapResourceExists(const std::string& path) { return IsConfinedPath(path) && FileExists(path) != 0; }

}  // namespace

// The steps build on each other: the old map is torn down, the new one is read, then its settings,
// game mode and script are applied, and only after that do the entities get PostLoad and the
// scripts OnMapStart.
void TGameState::LoadMap(const std::string& source)
{
    BeginStartupPhase("map");
    RenderLoading("Loading Map ...");
    DisposeMap();
    Log("Loading map '" + source + "'.");
    // Stays 1 until PostLoad has run on the entities, so code that tests it sees the whole
    // half-built stretch as loading.
    _loadingMap = 1;
    SetCameraTarget(nullptr);
    PositionCamera(0, 0);

    // Players stay: they were not disposed.
    for (const auto& entity : EntityList.ToVector())
        if (!IsPlayer(*entity)) EntityList.Remove(entity.get());

    Log("Loading internal map ...");
    TVirtualMachine::ClearProcesses();
    // Reset before the map is read, so dynamic entity numbers start from 0 again on this map.
    NextDynamicEntityID = 0;
    _map->Load(source);
    _mapURL = _mapUID = source;
    if (StartsWithIgnoreCase(_mapUID, INTERNAL_MAP_PREFIX)) _mapUID.erase(0, INTERNAL_MAP_PREFIX.size());

    Log("Calculating dynamic paths ...");
    // Only the host works the paths out. The gameplay wiring gives the session hooks to read the
    // list and to put one in place.
    if (IsHost()) {
        CalculateDynamicPaths();
        CullDynamicPaths();
    }

    Log("Loading map settings ...");
    // DisposeMap has already put the previous score into _scoreAtStartOfMap, so this assignment
    // must stay after that call.
    _score = _map->StartScore;
    CurrentNetwork().SpawnDelay = _map->IntroDelay;
    CurrentNetwork().SpawnTimeslot = _map->SpawnTime;

    Log("Loading background and audio ...");
    if (!_map->BackgroundPath.empty() && MapResourceExists(_map->BackgroundPath))
        _backgroundImage = LoadImage(_map->BackgroundPath, -1);
    // Only a client plays the map's music, and a track that is already the current one, compared
    // without regard to case, is not started again.
    if (!IsHost() && !_map->BGMPath.empty() && MapResourceExists(_map->BGMPath) &&
        !EqualsIgnoreCase(_map->BGMPath, BGMPath))
        PlayBGM(_map->BGMPath);

    Log("Loading game mode script ...");
    // ResetGameMode has already run inside DisposeMap, so its defaults cannot overwrite what is
    // set from here on.
    ChangeGameMode(_map->GameModeName);

    Log("Checking for map script ...");
    // A map without a script leaves the three script members null, as DisposeMap set them.
    if (!_map->ScriptPath.empty()) {
        Log("Compiling map script '" + _map->ScriptPath + "'.");
        const TScriptRun run =
            StartScript(_map->ScriptPath, "Unable to compile map script '" + _map->ScriptPath + "', file dosen't exist.",
                        "Unable to compile map script '" + _mapURL + "', the following errors occured;");
        _mapScript = run.Script;
        _mapScriptProcess = run.Process;
        _mapScriptThread = run.Thread;
    }

    Log("Invoking OnMapStart event ...");
    SetCameraBoundry(0, 0, static_cast<float>(GetMapWidth(*_map, 1)), static_cast<float>(GetMapHeight(*_map, 1)));

    if (!IsHost()) {
        // The host creates the networked entities on the clients itself.
        Log("Clearing entity list of networked entities. ..");
        for (const auto& entity : EntityList.ToVector())
            if (AsGameNetworkEntity(entity.get())) DisposeQuietly(entity);
    }

    Log("Invoking PostLoad on all entities ...");
    // PostLoad waits until the map, its game mode and its script are loaded and, on a client,
    // until the networked entities have been disposed.
    for (const auto& entity : EntityList.ToVector())
        if (!IsPlayer(*entity)) entity->PostLoad();

    _loadingMap = 0;
    _mapLoadTimer = MilliSecs();
    ++_mapLoadCOunter;
    // Restarts the receive clock, so that the time spent loading does not count as silence on the
    // connection.
    CurrentNetwork().LastReceiveTime = MilliSecs();
    Log("Finished loading map.");

    // Made only now because DisposeMap drops both overlays and empties the shader entity list.
    _lowHealthShaderOverlay = NewShaderEntity<TLowHealthShaderEntity>();
    _normalMapShaderOverlay = NewShaderEntity<TNormalMapShaderEntity>();

    for (const auto& participant : Participants()) participant->ResetState();
    // On the host this makes the next UpdateGameModeAI broadcast the whole state once more.
    _clientStateChanged = 1;

    FinishRenderLoading();
    if (!IsHost()) FinishStartup("in game");
    // Fired last, although its log line comes much earlier: by now the loading flag is down, the
    // participants are reset and the overlays exist.
    InvokeScriptEvent("OnMapStart", {});
}

// Ends with a fresh, empty TMap in place rather than none, which LoadMap then fills. It also runs
// before the very first load, hence the null checks on the game mode and the script process.
void TGameState::DisposeMap()
{
    Log("Unloading map...");
    ForgetZombies();
    NextObjectiveID = 0;
    // The old map's objectives point at its entities; the next map makes its own.
    for (const auto& objective : ObjectiveList.ToVector()) objective->Dispose();

    // The old map's snapshots and events name entities that are about to go.
    CurrentNetwork().ForgetSnapshotsAndEvents();
    // Every participant's avatar goes with the map, not only the local one, and with it the
    // spawn on that map: a client hears of no despawn at a map change, the host despawned all.
    CurrentNetwork().LocalPlayer = nullptr;
    for (const auto& participant : Participants()) {
        participant->_player = nullptr;
        // With nobody counted as spawned, UpdateTeamDeadRestart cannot take the missing avatars of
        // a map change for a dead team.
        participant->_hasSpawned = 0;
    }

    // The entities are disposed while the list still holds them; once the lists below are cleared
    // there would be nothing left to walk.
    for (const auto& entity : EntityList.ToVector()) DisposeQuietly(entity);

    _lowHealthShaderOverlay = nullptr;
    _normalMapShaderOverlay = nullptr;
    if (_gameMode) _gameMode->Dispose();
    _gameMode = nullptr;
    // The process is destroyed through its pointer, so this has to come before the references are
    // dropped.
    if (_mapScriptProcess) TVirtualMachine::DestroyProcess(_mapScriptProcess.get());
    _mapScriptThread = nullptr;
    _mapScriptProcess = nullptr;
    _mapScript = nullptr;
    if (GameEngine) GameEngine->Flags.clear();

    EntityList.Clear();
    HitTargetList.Clear();
    RenderEntityList.Clear();
    PlayerList.Clear();
    GibList.Clear();
    CasingDecalList.Clear();
    BloodDecalList.Clear();
    ParticleDecalList.Clear();
    ShaderEntityList().clear();

    _map->Dispose();
    _map = std::make_shared<TMap>();
    // The current map must follow _map to the new object, or its users would keep the disposed
    // one.
    SetCurrentMap(_map);

    _scoreAtStartOfMap = _score;
    _scoreToAdd = 0;
    _currentObjective = nullptr;
    _oldObjective = nullptr;
    _inventory.clear();
    _checkpointSpawnChamber.reset();
    ResetGameMode();
    _messageBoxState = 0;
    if (GameEngine) GameEngine->_inputDisabled = 0;

    // Second half of the fade that FinishMap began: direction 2 with a new start time.
    // _finishingMapFadeOut stays 1 until UpdateFinishMapFade has seen one interval pass.
    if (_finishingMapFadeOut == 1) {
        _finishingMapFadeAlpha = 0;
        _finishingMapFadeTimer = MilliSecs();
        _finishingMapFadeDir = 2;
    }
}

// Only starts the fade and halts updates; the change of map itself comes from UpdateFinishMapFade
// on the host once two intervals have passed.
void TGameState::FinishMap()
{
    _finishingMapFadeOut = 1;
    _finishingMapFadeAlpha = 0;
    _finishingMapFadeTimer = MilliSecs();
    _finishingMapFadeDir = 0;
    _doNotUpdate = 1;
    if (!IsHost()) StopBGM();
}

void TGameState::RestartMap()
{
    // A client's call does nothing. The host goes through the session's ChangeMap with the current
    // map instead of loading directly, so the restart takes the same way as any map change.
    if (!IsHost()) return;
    _newMapLoadTimer = 0;
    _score = _scoreAtStartOfMap;
    TNetwork& network = CurrentNetwork();
    network.ChangeMap(network.CurrentMap, "", "", "", "", nullptr);
}
