/*
 * Spawning follows the current map's flags: fodder has a flag of its own, ground spawns need both
 * SpawnZombies and SpawnGroundZombies, and zone spawns need SpawnZombies alone.
 */
#include "game/zombies/zombie_lists.h"

#include "game/game_state.h"
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_zone.h"
#include "world/map.h"

void SpawnZombiesForTick(TGameState& state)
{
    if (!state._map) return;
    if (state._map->SpawnFodderZombies == 1) TFodderZombie::SpawnFodderZombies();
    if (state._map->SpawnZombies == 1) {
        if (state._map->SpawnGroundZombies == 1) TZombie::SpawnFromGround();
        TZombieZone::SpawnZombies();
    }
}

void ForgetZombies()
{
    ZombieList.Clear();
    FodderZombieList.Clear();
}
