#pragma once
// Ways between screens that several screens take.

// Back to a new game hub (TGameMenuScreen).
void ReturnToGameHub();
// Back from a screen that both the game hub and the in-game menu lead to: a new in-game menu
// (TSubMenuScreen) during a game (InGameState), else a new game hub.
void ReturnToGameMenu();
