#pragma once
// Where the loadout, item selection, statistics, achievements and shop screens lead back to.

void ReturnToGameHub();
// The in-game menu while a game runs, else the game hub.
void ReturnToHubOrInGameMenu();
// True while the engine's current state is the in-game state.
bool EngineInGame();
