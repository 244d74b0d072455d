#pragma once
// One loaded script: its code, its global variables and its threads.
#include "script/decoded_code.h"

#include <memory>
#include <vector>

class TCompiledScript;
class TScriptThread;

class TScriptProcess : public TObject {
public:
    std::vector<std::shared_ptr<TScriptThread>> ThreadList;  // creation order
    std::shared_ptr<TCompiledScript> CompiledScript;
    std::vector<TScriptValue> _globalHeap;  // one cell per global variable
    TDecodedCode _code;                     // CompiledScript's instructions, ready to run
    // 1: the process stays when a map loads (the achievements, whose timeouts must go on).
    int32_t KeepAcrossMaps = 0;

    // A new process whose global code has run.
    static std::shared_ptr<TScriptProcess> Create(std::shared_ptr<TCompiledScript> script);

    // Sizes the heap and runs the global code on a temporary thread.
    void Initialize();
    // One time slice for every thread, whether busy or not.
    void Execute(int32_t ms);
    std::shared_ptr<TScriptThread> CreateThread();
    void DestroyThread(const TScriptThread* thread);
};
