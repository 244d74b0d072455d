// The game mode, the rules scripts set for a map, the inventory, and the host's resend of the
// whole game state when objectives, the inventory or the participants changed.
#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "game/zombies/zombie_lists.h"
#include "game/game_mode.h"
#include "game/game_state.h"
#include "game/object_hooks.h"
#include "game/objective.h"
#include "game/player.h"
#include "game/profile_services.h"
#include "game/profile_slot_flags.h"
#include "game/script_events.h"
#include "game/host_role.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "world/world_services.h"

#include <algorithm>

// Runs on the host alone. Several changes within one tick are gathered into a single broadcast of
// the full state.
void TGameState::UpdateGameModeAI()
{
    if (!IsHost()) return;
    SpawnZombiesForTick(*this);
    bool objectivesChanged = false;
    ObjectiveList.ForEach([&](const Ref<TObjective>& objective) {
        if (objective->Changed != 1) return;
        // Cleared as it is read, so one change to an objective causes one resend and not one per
        // tick.
        objective->Changed = 0;
        objectivesChanged = true;
    });
    if (_currentObjective != _oldObjective || objectivesChanged || _inventoryChanged == 1 || _clientStateChanged == 1) {
        Log("Objective's have changed, resyncing game state ...");
        auto packet = TPacket::Create(PACKET_SYNC_STATE);
        SaveState(*packet->Stream, 1, 0);
        packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_SYNC_STATE));
    }
    // Remembering the objective and clearing both flags ends the resend; without this the full
    // state would go out every tick.
    _oldObjective = _currentObjective;
    _inventoryChanged = 0;
    _clientStateChanged = 0;
}

void TGameState::ChangeGameMode(const std::string& url)
{
    if (_gameMode) _gameMode->Dispose();
    _gameMode = std::make_shared<TGameMode>();
    _gameMode->Load(url);
    _gameModeChanged = 1;
}

// DisposeMap calls this for each map, so whatever a script set for one map does not carry over to
// the next.
void TGameState::ResetGameMode()
{
    _showScoreHud = 1;
    _objectiveHudText.clear();
    _showRemotePlayerStatsHUD = 1;
    _manualSpawning = 0;
    _manualDeathScreen = 0;
    _drawPlayerCompassPips = 1;
    _drawZombieCompassPips = 0;
    _useRandomSpawning = 0;
    _localCompassTarget.reset();
    TPlayer::StartingWeaponName = "Pistol";
    TPlayer::StartingWeaponModifierName.clear();
    if (GameEngine) {
        // Both copies of the friendly fire setting go back together, since a game mode may have
        // changed either of them.
        GameEngine->_configFile->Game_FriendlyFire = GameEngine->OriginalFriendlyFire;
        WorldServices().FriendlyFire = GameEngine->OriginalFriendlyFire;
    }
    ProfileSlotFlags[0] = 1;
    ProfileSlotFlags[1] = 1;
    _isPVP = 0;
}

void TGameState::InventoryAdd(const Ref<TEntity>& pickup, const Ref<TEntity>& player)
{
    // The pickup is in the list and has its holder before the script event fires, so a handler
    // finds the finished state. Duplicates are not filtered: a pickup added twice is listed twice.
    _inventory.push_back(pickup);
    _inventoryChanged = 1;
    if (const auto& setHolder = GameObjectHooks().SetPickupHolder) setHolder(*pickup, player);
    InvokeScriptEvent("OnInventoryAdd", {ScriptObject(pickup)});
}

void TGameState::InventoryAddTaken(const Ref<TEntity>& pickup)
{
    // Reports the pickup to the achievement statistics only; the inventory list and its changed
    // flag stay as they are.
    if (const auto& achievements = GameProfileServices().SendAchievementStat)
        achievements("OnInventoryAdd", {ScriptObject(pickup)});
}

void TGameState::InventoryRemove(const Ref<TEntity>& pickup)
{
    // Takes out the first match only. A pickup that is not in the list still loses its holder,
    // marks the inventory as changed and fires the event.
    if (auto found = std::find(_inventory.begin(), _inventory.end(), pickup); found != _inventory.end())
        _inventory.erase(found);
    _inventoryChanged = 1;
    if (const auto& setHolder = GameObjectHooks().SetPickupHolder) setHolder(*pickup, nullptr);
    InvokeScriptEvent("OnInventoryRemove", {ScriptObject(pickup)});
}
