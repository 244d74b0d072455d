#pragma once
// Ways between screens that several screens take.

// Whether the engine's current state is the in-game state, so the menus are the in-game menu.
bool InGameState();
// Back from a screen that both the game hub and the in-game menu lead to: a new in-game menu
// (TSubMenuScreen) during a game, else a new game hub (TGameMenuScreen).
void ReturnToGameMenu();
