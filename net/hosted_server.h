#pragma once
// The hosting process's entry on the master server.
#include <string>

// Registers (or refreshes) the hosted server: its name, map (the start map while mapURL is
// empty), players, port, whether it has a password, and whether it is dedicated. Only in a
// server process.
void RegisterHostedServer(const std::string& mapURL);