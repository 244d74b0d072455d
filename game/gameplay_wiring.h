#pragma once
// Fills in what the lower layers need of the gameplay layer: the script natives' game and
// session entries, the world's player and network hooks, the engine's in-game state checks
// and the game-state block of the world snapshots. Called once by the start-up.
void WireGameplayServices();
