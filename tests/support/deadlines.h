#pragma once
// How long a test waits for something before it gives up. A wait ends as soon as its condition
// holds, so these only decide when to give up, never how long a passing test takes: with
// sanitizers and software OpenGL, beside other tests on a loaded two-core machine, what takes
// a second alone can take a minute.

// A program the test started coming up: a game's window, a dedicated server hosting its map
// and registered with the master, a player process joined and spawned, a game in a chat
// channel.
inline constexpr int PROGRAM_START_DEADLINE_MS = 300000;

// A running program showing what another sent it (a line in a server's or a player's output
// after a peer's packet or command).
inline constexpr int REACTION_DEADLINE_MS = 60000;
