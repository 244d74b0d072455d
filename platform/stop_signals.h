#pragma once
// Ctrl+C in a terminal (SIGINT) and SIGTERM ask a running game or server to end the way
// closing its window does: the main loop ends and the engine cleans up, so the players are
// disconnected, the master server forgets the server and the log is closed. A second signal
// ends the program at once, for a shutdown that hangs.
void InstallStopSignals();
bool StopSignalReceived();
// A descriptor that turns readable when the first stop signal comes and stays so, for a loop
// that sleeps until a descriptor is ready (the toolkit's message boxes); -1 until
// InstallStopSignals.
int StopSignalDescriptor();
