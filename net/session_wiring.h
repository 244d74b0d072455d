#pragma once
// Fills in what the engine, the console, the script natives and the master-server client take
// from the game session: the per-pass update, the flag broadcast, the console's figures and
// participants, the participants natives see, and the hole punches the master orders.
void WireSessionServices();

// Only the participants natives see, for a session that runs without the rest (a fuzzing
// harness, which must not reach the master or flush a transport).
void WireSessionNatives();
