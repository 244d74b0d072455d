// The rules of the tick that span the whole session: the restart when the team is dead, the
// fade at the end of a map, checkpoint respawns, the free camera and the escape key.
#include "engine/core/game_engine.h"
#include "engine/input/key_input.h"
#include "engine/log.h"
#include "game/game_state.h"
#include "game/in_game_menu_services.h"
#include "game/interactive_entity.h"
#include "game/object_hooks.h"
#include "game/session_link.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "world/camera.h"
#include "world/map.h"

void TGameState::UpdateTeamDeadRestart()
{
    const auto participants = Participants();
    if (participants.empty() || _manualSpawning != 0) return;
    int alive = 0, spawned = 0;
    for (const auto& participant : participants) {
        if (ParticipantAvatar(*participant)) ++alive;
        if (ParticipantHasSpawned(*participant)) ++spawned;
    }
    const int64_t now = MilliSecs();
    // The timeslot counts from the map's start, as the spawn rules count it: until it has
    // passed a dead team may still spawn.
    const int64_t mapStart = SessionLink().MapStartTime ? SessionLink().MapStartTime() : 0;
    const bool teamDead = alive == 0 && spawned > 0 && now - mapStart > _spawnTimeslot;
    if (!teamDead) {
        _newMapLoadTimer = 0;
    } else if (_newMapLoadTimer == 0) {
        _newMapLoadTimer = now + _introDelay;
    } else if (now > _newMapLoadTimer && IsHost()) {
        RestartMap();
    }
}

void TGameState::UpdateFinishMapFade()
{
    if (!IsHost() || _finishingMapFadeOut != 1) return;
    const int64_t elapsed = MilliSecs() - _finishingMapFadeTimer;
    if (_finishingMapFadeDir == 2) {
        if (elapsed > FINISH_MAP_FADE_INTERVAL) {
            _finishingMapFadeOut = 0;
            _customChangeMapText.clear();
            _doNotUpdate = 0;
        }
        return;
    }
    _doNotUpdate = 1;
    if (elapsed <= 2 * FINISH_MAP_FADE_INTERVAL) return;
    if (_map->NextMapPath.empty()) {
        if (const auto& finish = SessionLink().FinishGame) finish();
    } else if (const auto& change = SessionLink().ChangeMap) {
        change(StripAll(_map->NextMapPath));
    }
}

void TGameState::UpdateCheckpointRespawn()
{
    const auto chamber = _checkpointSpawnChamber.lock();
    if (!IsHost() || !chamber) return;
    const auto participants = Participants();
    const int64_t now = MilliSecs();
    bool everybodyDead = true, allReady = true;
    for (const auto& participant : participants) {
        if (ParticipantAvatar(*participant)) {
            everybodyDead = false;
            continue;
        }
        if (now - ParticipantDeadTimer(*participant) < CHECKPOINT_RESPAWN_DELAY) allReady = false;
    }
    if (!allReady || (_checkpointSpawnType == 1 && !everybodyDead)) return;
    const auto* interactive = dynamic_cast<const TInteractiveEntity*>(chamber.get());
    const int32_t price = interactive ? interactive->InteractPrice : 0;
    for (const auto& participant : participants) {
        if (ParticipantAvatar(*participant)) continue;
        if (price != 0 && price > _score) continue;
        if (const auto& spawn = GameObjectHooks().SpawnClient) spawn(*chamber, *participant);
        if (price != 0) AddScore(-price);
        Log("Player " + std::to_string(participant->_id) + " spawned at checkpoint ID:" +
            std::to_string(chamber->UniqueID) + ".");
    }
}

void TGameState::UpdateFreeCamera()
{
    if (IsHost() || GetCameraTarget() || (GameEngine && GameEngine->_inputDisabled != 0)) return;
    PositionCamera(GetCameraX() + (BindedKeyDown("right") - BindedKeyDown("left")) * 3.0f,
                   GetCameraY() + (BindedKeyDown("down") - BindedKeyDown("up")) * 3.0f);
}

void TGameState::UpdateEscape()
{
    if (BindedKeyHit("escape") != 1) return;
    if (const auto& panelOpen = InGameMenuServices().InGameUIOpen; panelOpen && panelOpen()) return;
    if (_chatWindowInvisible == 1) {
        ToggleSubMenu();
        return;
    }
    _chatWindowInvisible = 1;
    if (GameEngine) GameEngine->_inputDisabled = 0;
}
