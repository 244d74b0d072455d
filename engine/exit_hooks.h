#pragma once
// Hooks that run when the process ends (normal return, exit(), or a fatal log line),
// in the reverse order of their installation, before any static object is destroyed. They
// are installed by the main thread.
#include <functional>

void InstallExitHook(std::function<void()> hook);
// Runs the installed hooks now, newest first, and forgets them (used by tests; the
// process's own end does this by itself).
void RunExitHooks();
