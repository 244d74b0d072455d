#pragma once
// The console's frame-timing sections that bracket every run of a script thread as
// "Script VM"; installed at start-up, no sections until then.
#include <string>

using TBeginFrameTiming = void (*)(const std::string& name);
using TFinishFrameTiming = void (*)();

void SetScriptFrameTiming(TBeginFrameTiming begin, TFinishFrameTiming finish);

// Opens "Script VM" for its lifetime, so every way out of a run closes it.
class TScriptVMTimingSection {
public:
    TScriptVMTimingSection();
    ~TScriptVMTimingSection();
    TScriptVMTimingSection(const TScriptVMTimingSection&) = delete;
    TScriptVMTimingSection& operator=(const TScriptVMTimingSection&) = delete;
};
