#pragma once
// What the in-game state needs of map objects that later parts of the game build: the spawn
// chamber that serves as the checkpoint, and the holder of a carried pickup. Those parts fill
// these in when they register; until then no entity is a spawn chamber and nothing is a
// pickup.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <optional>

class TEntity;
class TNetworkClient;

struct TGameObjectHooks {
    std::function<bool(const TEntity& entity)> IsSpawnChamber;
    // Host: the chamber gives the participant a new avatar.
    std::function<void(TEntity& chamber, TNetworkClient& participant)> SpawnClient;
    // The player holding the pickup (none for nobody); nothing for an entity that is no pickup.
    std::function<std::optional<Ref<TEntity>>(const TEntity& entity)> PickupHolder;
    // False for an entity that is no pickup.
    std::function<bool(TEntity& pickup, const Ref<TEntity>& holder)> SetPickupHolder;
    // The colour of a keycard pickup (0 red to 3 yellow); nothing for any other entity.
    std::function<std::optional<int32_t>(const TEntity& entity)> KeycardColour;
    // A fodder zombie waiting to be spawned: not there yet for doors.
    std::function<bool(const TEntity& entity)> IsDespawnedZombie;
    // Host: the pickups the leaving player holds come back and leave the inventory.
    std::function<void(TEntity& holder)> ReturnHeldPickups;
    // Survivors: nothing for an entity that is no survivor; else whether zombies hunt it now
    // (it follows a player and is alive).
    std::function<std::optional<bool>(const TEntity& entity)> SurvivorTarget;
    // Visits the collision-box centre and the guarded radius of every turret.
    std::function<void(const std::function<void(float x, float y, float radius)>& visit)> ForEachTurretGuard;
};

TGameObjectHooks& GameObjectHooks();

bool IsSpawnChamber(const TEntity& entity);
void ReturnHeldPickups(TEntity& holder);
