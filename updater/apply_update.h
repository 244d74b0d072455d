#pragma once
// The updater's run: it waits for the game to end, unpacks "updater.pak" over the game
// folder (the current folder), moves a loose "Bin" folder aside and starts the game again.
// Everything it says goes to standard output; nobody reads it when the game started it.
#include <string>

inline constexpr const char* UPDATE_ARCHIVE_NAME = "updater.pak";
inline constexpr const char* UPDATED_GAME_NAME = "Drovask";
inline constexpr int GAME_EXIT_WAIT_MS = 2000;
inline constexpr int GAME_START_DELAY_MS = 500;
inline constexpr int AFTER_GAME_START_MS = 1000;

// The whole run after the entry; returns the exit status: 0 when the game was started again,
// 1 after FailUpdate.
int UpdaterMain();
// Unpacks and restarts; throws TUpdateFailure (or any exception) when the update fails.
void ApplyUpdate();
// Reports why the update failed, on its own line and again as the platform notice does
// (the text and a carriage return and line feed); returns the exit status 1.
int FailUpdate(const std::string& text);
