#pragma once
// Adds the player's description to a dump that the fault handler wrote.
#include <string>

// Appends description to the dump text. The file stays one byte per character when every
// character is below 256, else it is rewritten as UTF-16 little-endian behind the
// byte-order mark FF FE. False when the dump cannot be read or written.
bool AppendCrashDescription(const std::string& dumpPath, const std::string& description);
