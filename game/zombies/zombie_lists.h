#pragma once
// What the in-game state does with zombies as a whole: the host's spawning step of each tick,
// and forgetting every zombie with the map.
class TGameState;

// Host: fodder zombies, then (when the map spawns zombies) ground zombies and zone zombies.
void SpawnZombiesForTick(TGameState& state);
// Empties ZombieList and FodderZombieList.
void ForgetZombies();
