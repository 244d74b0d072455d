#pragma once
// What every harness can use without the game's libraries (the updater's harness links none):
// a scratch working folder and the harness's own checks.

// Moves the process into a fresh folder of its own, removed at exit, once.
void EnterScratchFolder();

// Aborts with a message: a harness's own check that a reader broke a promise it makes.
[[noreturn]] void FuzzCheckFailed(const char* what);
#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition)) FuzzCheckFailed(#condition); \
    } while (0)
