#pragma once
// Fills in what the lower layers need of the gameplay layer: the script natives' game and
// session entries, the world's player and network hooks, the engine's in-game state, and what
// the session asks of the game (the game-state block, packet 13, maps, dynamic paths, the
// score, spawning). Called once by the start-up.
void WireGameplayServices();
