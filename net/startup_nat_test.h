#pragma once
// The NAT test of the start-up runs behind the rest of the start: begun once, it is advanced
// by every pump of the sockets (the main loop's, and each blocking wait's), and its result
// replaces StartupNatResult() when it is known. Nothing waits for it: a game that nobody
// else joins never needs it, and the game hub shows the type once it is learned.
#include <cstdint>
#include <string>

// From a fresh socket; a socket that cannot be opened leaves the result unknown.
void BeginStartupNatTest(const std::string& host, int32_t port);
// Advances a running test; true on the call that learned its result.
bool PollStartupNatTest();
