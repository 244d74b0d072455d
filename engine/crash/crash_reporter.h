#pragma once
// The crash reporter: fault signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) write a dump
// "crashes\" + date + "_" + time + ".dump" with the stack resolved through the function
// symbol table, start the separate report program that asks the player for a description
// (only when there is a display), and then let the signal end the process as it would have.
#include <string>

struct TCrashReporterSettings {
    std::string CrashFolder;    // the dump folder, created at the crash when missing
    std::string ReportProgram;  // asks for a description and can restart the game; "" for none
    std::string ProgramFile;    // what the report program restarts
    std::string Debugger;       // adds the stack with parameter values (debugger_frames.h); "" for none
};

// Freezes the function symbol table as it is now and installs the fault handlers. Calling it
// again replaces the settings and takes a fresh copy of the table.
void InstallCrashReporter(const TCrashReporterSettings& settings);

// Start-up: the symbol table from the executable's own symbols, then the handlers with the
// program's "crashes" folder, the report program beside the executable when a display is
// there, and the debugger when one is installed.
void StartCrashReporter();

inline constexpr const char* CRASH_REPORT_PROGRAM = "drovask-crash-report";
