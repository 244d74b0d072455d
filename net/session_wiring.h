#pragma once
// Fills in what the engine, the console, the script natives and the master-server client take
// from the game session: the per-pass update, the flag broadcast, the console's figures and
// participants, the participants natives see, and the hole punches the master orders.
void WireSessionServices();
