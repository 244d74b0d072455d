#pragma once
// How long a test waits for a program it started to come up: a game's window, a dedicated
// server hosting its map and registered with the master, a game in a chat channel. The wait
// ends as soon as its condition holds, so this only says when to give up: with sanitizers and
// software OpenGL, beside other tests on a loaded two-core machine, a start can take minutes.
inline constexpr int PROGRAM_START_DEADLINE_MS = 300000;
