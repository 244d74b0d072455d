#pragma once
// The "Crash Report" window that asks the player what happened before a crash. The crash
// reporter starts a separate program to show it, because the crashed process itself can
// no longer be trusted to run a GUI.
#include <string>

struct TCrashReportAnswer {
    bool Restart = false;     // "Restart Game" was pressed
    std::string Description;  // what the player typed, UTF-8
};

// Shows the window and waits until it is closed. Without a display it shows nothing and
// answers with no description and no restart.
TCrashReportAnswer AskForCrashDescription();
