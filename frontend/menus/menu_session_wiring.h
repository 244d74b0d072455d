#pragma once
// Fills in MenuSessionServices() with the game session: joining, leaving, the participants
// and the host's address; called once at start-up.
void WireMenuSession();
