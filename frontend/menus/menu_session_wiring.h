#pragma once
// Fills in MenuSessionServices() with the game session (joining, leaving, the participants,
// the host's address) and the in-game state (its menu toggle, map, mode and loading screen),
// and the in-game state's menu hooks (InGameMenuServices) with the in-game menu; called once
// at start-up.
void WireMenuSession();
