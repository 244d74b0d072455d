#pragma once
// The program's entry: prepares the program-wide tables and values, picks the mode from
// the first argument and runs it under one top-level exception handler.
#include <functional>
#include <string>

// What the higher layers give the entry. A hook left empty stands for a subsystem that
// this build does not have yet; its mode logs that it is not available and returns.
struct TProgramHooks {
    std::function<void()> RegisterClasses;       // every reflected class, in source order
    std::function<void()> InitializeTables;      // file-level tables (key names, "pak" scheme, music timer ...)
    std::function<void()> RegisterGlobalTables;  // script natives, map tables, console commands
    std::function<void()> CloseNetworkSockets;   // at-exit hook
    std::function<void()> DisposeGameEngine;     // at-exit hook: engine or editor cleanup
    std::function<void()> CloseServerProcess;    // at-exit hook: end a server this process started
    std::function<void()> BuildSymbolTable;      // crash-report symbols and the reporter's end hook
    std::function<void()> GenerateFingerprint;
    std::function<void()> ValidateBinStructure;
    std::function<bool(const std::string& archive)> UnpackArchive;  // into the working directory
    std::function<void()> RunEditor;
    std::function<void()> RunGame;
    std::function<void()> ConvertVideos;
    std::function<void(const std::string& fontImage)> MeasureFont;
    std::function<void()> UpdateVersion;
    std::function<void()> CompileRelease;
};

// Runs once; later calls return at once. Returns 0.
int ProgramMain(const TProgramHooks& hooks);
// The start-up sequence and the mode itself, without the run-once guard.
void RunProgram(const TProgramHooks& hooks);

// The steps of ProgramMain that tests check one by one.
void TrimArguments();
// Appends the arguments of "cfg/args.cfg" (split at any white space) and deletes the file.
void AppendArgumentsFile();
// Whether the arguments ask for a server ("-server" followed by a value other than 0).
bool ServerModeRequested();
// Which mode the arguments select.
enum class TProgramMode { ConvertVideos, MeasureFont, UpdateVersion, Compile, Editor, Game };
TProgramMode SelectMode();
// Runs body, turning any exception that leaves it into the fatal internal-error line.
void RunUnderTopLevelHandler(const std::function<void()>& body);
std::string InternalErrorText(const std::string& what);

inline constexpr const char* CRASH_LOCK_FILE = "cfg/crash.dat";
inline constexpr const char* CRASH_LOCK_TEXT = "This is an internal lock file. Don't play with me D:";
