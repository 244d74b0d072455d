#pragma once
// The hosting process's entry on the master server, and what a server process does at start
// until the in-game state takes it over.
#include <string>

// Registers (or refreshes) the hosted server: its name, map (the start map while mapURL is
// empty), players, port, whether it has a password, and whether it is dedicated. Only in a
// server process.
void RegisterHostedServer(const std::string& mapURL);
// Hosts on the game port, ending the program with a fatal line when the port cannot be
// opened, and registers with the master server once.
void HostDedicatedServer();
