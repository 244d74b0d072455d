#pragma once
// The developer build modes of the program's command line. Each prints its progress and
// returns the exit status: 0 when it finished, 1 after printing what failed.
#include <string>

struct TProgramHooks;

inline constexpr const char* DATA_FOLDER = "Bin/";
inline constexpr const char* VIDEO_FOLDER = "Bin/Videos/";
inline constexpr const char* BUILT_DATA_ARCHIVE = "Builds/tmp/game.dat";
// Build targets of this project that a release ships.
inline constexpr const char* UPDATER_TARGET = "drovask-updater";
inline constexpr const char* GAME_TARGET = "drovask";

// "-convertvideos"
int RunConvertVideos();
// "-measurefont" font
int RunMeasureFont(const std::string& fontImage);
// "-updateversion": compiles the scripts, packs the data archive and counts the version up.
int RunUpdateVersion();
// "-compile" ["nodata"]: assembles the release folders and the update file.
int RunCompileRelease(bool noData);

// Fills the entry's tool-mode hooks; a failed mode ends the process with its status.
void InstallBuildToolHooks(TProgramHooks& hooks);
