#pragma once
// A game-mode or map script started for play: compiled, its process made (which runs its
// global code) and its main thread made.
#include "platform/object.h"

#include <string>

class TCompiledScript;
class TScriptProcess;
class TScriptThread;

struct TScriptRun {
    Ref<TCompiledScript> Script;
    Ref<TScriptProcess> Process;
    Ref<TScriptThread> Thread;
};

// Logs "Finished compiling in <n>ms." on success. A file that is missing or lies outside the
// game's folders logs missingLine; one that does not compile (or fails in its global code)
// logs failedLine, two line breaks and the error text. Both at level 1, with an empty run: a
// script from a mod or a peer never ends the program.
TScriptRun StartScript(const std::string& path, const std::string& missingLine, const std::string& failedLine);
