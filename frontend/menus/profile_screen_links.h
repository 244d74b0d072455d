#pragma once
// The ways into the loadout, statistics, achievements and shop screens; they lead back
// through menu_navigation.h.

// Fills ProfileScreenHooks() so that the game hub's and the in-game menu's buttons open
// these screens; called once at start-up.
void WireProfileScreens();
