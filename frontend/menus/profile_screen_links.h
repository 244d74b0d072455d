#pragma once
// Where the loadout, item selection, statistics, achievements and shop screens lead back to.

void ReturnToGameHub();
// The in-game menu while a game runs, else the game hub.
void ReturnToHubOrInGameMenu();
