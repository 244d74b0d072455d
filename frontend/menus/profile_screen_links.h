#pragma once
// Ways into and out of the loadout, item selection, statistics, achievements and shop
// screens.

// Fills ProfileScreenHooks() so that the game hub's and the in-game menu's buttons open
// these screens; called once at start-up.
void WireProfileScreens();

// Back to the game hub; the title screen stands in for it while the program has none.
void ReturnToGameHub();
// Back to a new in-game menu during a game (through InGameMenuServices().OpenSubMenu), else
// to the game hub.
void ReturnToHubOrInGameMenu();
