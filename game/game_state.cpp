/*
 * Runs the tick and the frame of a game in progress and keeps the shared score. Update clears what
 * lasts one tick, passes on the time step, runs map, scripts and menus, and then the session's
 * rules, unless a menu has replaced this state. Render shows a loading text until the network
 * reports the synchronised state. On a client the score is split into the shown _score and the
 * outstanding _scoreToAdd, which SettledScore joins.
 */
#include "game/game_state.h"

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/startup_phases.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/input/key_input.h"
#include "engine/log.h"
#include "game/game_sounds.h"
#include "game/in_game_menu_services.h"
#include "game/in_game_ui.h"
#include "game/profile_services.h"
#include "game/host_role.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "script/natives/native_session_services.h"
#include "world/camera.h"
#include "world/effects/effect_services.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/weapons/projectile_services.h"
#include "world/world_services.h"

#include <utility>
#include <algorithm>

TGameState* CurrentGameState()
{
    if (!GameEngine) return nullptr;
    return dynamic_cast<TGameState*>(GameEngine->_state.get());
}

TGameState::TGameState()
{
    const int64_t now = MilliSecs();
    _inGameStart = now;
    _map = std::make_shared<TMap>();
    SetCurrentMap(_map);
    _mapLoadTimer = now;
    _finishingMapFadeTimer = now;
    _heartbeatTimer = now;
    FlushKeys();
    if (GameEngine && GameEngine->_configFile->Game_IsServer == 1) {
        BeginStartupPhase("listening");
        if (!CurrentNetwork().Listen()) Log("Unable to open listening port.\n\nPort is possibly already in use?", 0);
        RegisterServer();
        FinishStartup("hosting");
    }
    // Taken again so that opening the port and registering do not count as play time in
    // Deactivate.
    _inGameStart = MilliSecs();
    if (const auto& close = InGameMenuServices().CloseMenuScreens) close();
}

std::vector<Ref<TNetworkClient>> TGameState::Participants() const { return CurrentNetwork().ClientList.ToVector(); }

namespace {

// Hands the engine's time factor of this update to the world's movers, shots and effects.
void PassUpdateDeltaToWorld()
{
    // Things move by the time that passed, not by the count of updates: an update that comes
    // late moves them further. Before the engine's first measured update the step is nominal.
    const float delta = GameEngine && GameEngine->Delta > 0 ? GameEngine->Delta : 1.0f;
    WorldServices().Delta = delta;
    ProjectileServices().Delta = delta;
    EffectServices().Delta = delta;
}

}  // namespace

int TGameState::Update()
{
    WorldServices().ServerFlag = IsHost() ? 1 : 0;
    PassUpdateDeltaToWorld();
    // The mode flag, light target, prompt and camera boundary start over here, before the map and
    // scripts run; whatever wants another value has to set it again each tick.
    _gameModeChanged = 0;
    _map->TargetLightPercentage = 1.0f;
    _interactableText.clear();
    _interactPrompt.reset();
    SetCameraBoundry(0, 0, static_cast<float>(GetMapWidth(*_map, 1)), static_cast<float>(GetMapHeight(*_map, 1)));
    _backgroundX += _map->BackgroundSpeedX;
    _backgroundY += _map->BackgroundSpeedY;
    // The switch halts the map alone: "OnTick", the menus and the rules below still run.
    if (_doNotUpdate != 1) _map->Update();
    InvokeScriptEvent("OnTick", {});
    UpdateGameModeAI();
    if (const auto& updatePanel = InGameMenuServices().UpdateInGameUI) updatePanel();
    if (!IsHost()) UpdateHUD();
    if (const auto& updateMenus = EngineServices().Menus.Update) updateMenus();
    // A menu that left the game has unloaded the map: nothing more may touch it.
    if (GameEngine && GameEngine->_state.get() != this) return 0;
    if (GameEngine)
        EmulateResolution(GameEngine->_configFile->Graphics_GameWidth, GameEngine->_configFile->Graphics_GameHeight, 0);
    UpdateTeamDeadRestart();
    UpdateFinishMapFade();
    UpdateCheckpointRespawn();
    UpdateFreeCamera();
    UpdateEscape();
    UpdateMessageBox();
    // Queued changes run after all other steps of the tick.
    RunQueuedGameChanges();
    return 0;
}

void TGameState::OfferInteractPrompt(TInteractPrompt offer)
{
    // The first offer of a tick is taken as it is; a later one must outrank the holder.
    if (_interactPrompt && !OutranksPrompt(offer, *_interactPrompt)) return;
    // The text is copied before the move, which may leave offer.Text empty.
    _interactableText = offer.Text;
    _interactPrompt = std::move(offer);
}

int TGameState::Render()
{
    CurrentGraphics().Cls();
    if (CurrentNetwork().SyncStateReceived == 0) {
        RenderLoading("Syncing...", 0, 1);
        return 0;
    }
    if (_map->NightTime == 1) _map->GenerateLighting();
    RenderParallax();
    _map->Render();
    if (_map->NightTime == 1) _map->RenderLighting();
    return 0;
}

int TGameState::RenderNormalMap()
{
    if (CurrentNetwork().SyncStateReceived == 0) return 0;
    for (const auto& layer : _map->Layers)
        if (layer) layer->Render(*_map, 1);
    return 0;
}

int TGameState::Deactivate()
{
    DisposeMap();
    IncreaseLocalStat("game::play_time", static_cast<float>(MilliSecs() - _inGameStart));
    return TState::Deactivate();
}

void TGameState::ToggleSubMenu()
{
    // The flag changes before the services are called, and the sound plays even when no service is
    // set.
    _showingSubMenu = _showingSubMenu == 1 ? 0 : 1;
    if (_showingSubMenu == 1) {
        if (const auto& open = InGameMenuServices().OpenSubMenu) open();
        PlayGameSound("pak::Bin\\Audio\\SFX\\Menus\\Sub\\Enter.wav");
    } else {
        if (const auto& close = InGameMenuServices().CloseSubMenu) close();
        PlayGameSound("pak::Bin\\Audio\\SFX\\Menus\\Sub\\Exit.wav");
    }
}

void TGameState::AddScore(int32_t amount)
{
    if (IsHost()) {
        // The sum is made in 64 bits and then clamped, so it cannot wrap: 100 with -150 gives 0,
        // and 2147483600 with 100 gives 2147483647.
        _score = static_cast<int32_t>(std::clamp<int64_t>(int64_t{_score} + amount, 0, INT32_MAX));
        return;
    }
    _scoreToAdd += amount;
    // A debt larger than the whole score clears both parts. Shown 100 with 50 outstanding and -200
    // added leaves -150 outstanding, a total of -50, so both become 0.
    if (static_cast<int64_t>(_scoreToAdd) + _score < 0) {
        _scoreToAdd = 0;
        _score = 0;
    }
}

int32_t TGameState::SettledScore() const
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{_score} + _scoreToAdd, 0, INT32_MAX));
}

// With 300 shown and 200 outstanding a price of 450 is affordable. An amount of 0 or less passes
// in every case, since the settled score is never negative.
int TGameState::HasEnoughScore(int32_t amount) const { return amount <= SettledScore() ? 1 : 0; }

int32_t SharedScore()
{
    const TGameState* state = CurrentGameState();
    return state ? state->SettledScore() : 0;
}
