// The rules of the tick that span the whole session: the restart when the team is dead, the
// fade at the end of a map, checkpoint respawns, the free camera and the escape key.
#include "engine/core/game_engine.h"
#include "engine/input/key_input.h"
#include "engine/log.h"
#include "game/escape_press.h"
#include "game/game_state.h"
#include "game/in_game_menu_services.h"
#include "game/interactive_entity.h"
#include "game/object_hooks.h"
#include "game/host_role.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "world/camera.h"
#include "world/map.h"

void TGameState::UpdateTeamDeadRestart()
{
    const auto participants = Participants();
    // Manual spawning leaves the restart to the scripts, and without participants there is no team
    // that could be dead.
    if (participants.empty() || _manualSpawning != 0) return;
    int alive = 0, spawned = 0;
    for (const auto& participant : participants) {
        if (participant->_player) ++alive;
        if (participant->_hasSpawned == 1) ++spawned;
    }
    const int64_t now = MilliSecs();
    // The timeslot counts from the map's start, as the spawn rules count it: until it has
    // passed a dead team may still spawn.
    const TNetwork& network = CurrentNetwork();
    // Somebody must have spawned before the team can count as dead. With a map start at 10000 and
    // a timeslot of 30000, a team without avatars is dead from 40001 on.
    const bool teamDead = alive == 0 && spawned > 0 && now - network.MapStartTime > network.SpawnTimeslot;
    if (!teamDead) {
        _newMapLoadTimer = 0;
    } else if (_newMapLoadTimer == 0) {
        // The first tick with a dead team only sets the deadline: at 50000 with an _introDelay of
        // 5000 the host restarts after 55000. An avatar that appears in between sets the timer
        // back to 0 and calls the restart off. Clients set the deadline too but do not act on it.
        _newMapLoadTimer = now + _introDelay;
    } else if (now > _newMapLoadTimer && IsHost()) {
        RestartMap();
    }
}

void TGameState::UpdateFinishMapFade()
{
    if (!IsHost() || _finishingMapFadeOut != 1) return;
    const int64_t elapsed = MilliSecs() - _finishingMapFadeTimer;
    // Direction 2 is set by DisposeMap once the old map is gone. After one more interval the fade
    // ends, the custom text is cleared and updates resume.
    if (_finishingMapFadeDir == 2) {
        if (elapsed > FINISH_MAP_FADE_INTERVAL) {
            _finishingMapFadeOut = 0;
            _customChangeMapText.clear();
            _doNotUpdate = 0;
        }
        return;
    }
    _doNotUpdate = 1;
    // The old map stays, with updates halted, for two intervals before the change.
    if (elapsed <= 2 * FINISH_MAP_FADE_INTERVAL) return;
    // A map that names no successor is the last one and ends the game.
    if (_map->NextMapPath.empty())
        CurrentNetwork().FinishGame();
    else
        CurrentNetwork().ChangeMap(StripAll(_map->NextMapPath), "", "", "", "", nullptr);
}

void TGameState::UpdateCheckpointRespawn()
{
    // The chamber is held weakly, so a checkpoint whose entity no longer exists simply stops
    // respawns.
    const auto chamber = _checkpointSpawnChamber.lock();
    if (!IsHost() || !chamber) return;
    const auto participants = Participants();
    const int64_t now = MilliSecs();
    bool everybodyDead = true, allReady = true;
    for (const auto& participant : participants) {
        if (participant->_player) {
            everybodyDead = false;
            continue;
        }
        // One participant who died a moment ago holds back all the others, so the dead come back
        // together.
        if (now - participant->_deadTimer < CHECKPOINT_RESPAWN_DELAY) allReady = false;
    }
    // Type 1 waits until nobody is alive; with other types the dead return while others still
    // play.
    if (!allReady || (_checkpointSpawnType == 1 && !everybodyDead)) return;
    const auto* interactive = dynamic_cast<const TInteractiveEntity*>(chamber.get());
    const int32_t price = interactive ? interactive->InteractPrice : 0;
    for (const auto& participant : participants) {
        if (participant->_player) continue;
        // The price is asked for each dead participant in turn, not once for the team, so some may
        // return while others are passed over and tried again in a later tick.
        if (price != 0 && HasEnoughScore(price) == 0) continue;
        if (const auto& spawn = GameObjectHooks().SpawnClient) spawn(*chamber, *participant);
        if (price != 0) AddScore(-price);
        Log("Player " + std::to_string(participant->_id) + " spawned at checkpoint ID:" +
            std::to_string(chamber->UniqueID) + ".");
    }
}

void TGameState::UpdateFreeCamera()
{
    // Only for a client whose camera follows nothing, such as one without an avatar, and not while
    // input is disabled.
    if (IsHost() || GetCameraTarget() || (GameEngine && GameEngine->_inputDisabled != 0)) return;
    // Opposite keys held together cancel out.
    PositionCamera(GetCameraX() + (BindedKeyDown("right") - BindedKeyDown("left")) * 3.0f,
                   GetCameraY() + (BindedKeyDown("down") - BindedKeyDown("up")) * 3.0f);
}

void TGameState::UpdateEscape()
{
    // One press does one thing: an open panel keeps it, a visible chat window is closed by it and
    // gives input back, and only with neither does it toggle the sub menu.
    if (!UntakenEscapeHit()) return;
    if (const auto& panelOpen = InGameMenuServices().InGameUIOpen; panelOpen && panelOpen()) return;
    if (_chatWindowInvisible == 1) {
        ToggleSubMenu();
        return;
    }
    _chatWindowInvisible = 1;
    if (GameEngine) GameEngine->_inputDisabled = 0;
}
