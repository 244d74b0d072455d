#pragma once
// The program's one script machine: its running processes, the time slice shared among them
// each frame, and the registry of natives that scripts call by name (without regard to case).
#include "script/native_function.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCompiledScript;
class TScriptProcess;

class TVirtualMachine {
public:
    // Runs the script's global code at once; a run-time error there leaves as an exception and
    // the process is not listed.
    static std::shared_ptr<TScriptProcess> CreateProcess(std::shared_ptr<TCompiledScript> script);
    static void DestroyProcess(const TScriptProcess* process);
    // Map loading: every process leaves the list but those marked KeepAcrossMaps.
    static void ClearProcesses();

    // A later native of the same name in other letter case replaces the earlier one in lookups.
    static void RegisterFunction(const std::string& name, std::function<void(TScriptThread&)> callback,
                                 TNativeShortcut shortcut = {});
    static void UnregisterFunction(const std::string& name);
    static TNativeFunction* FindFunction(const std::string& name);
    // Every registered native's name, in registration order.
    static std::vector<std::string> FunctionNames();
    // Changes whenever a lookup could give another answer, so callers may cache lookups.
    static uint32_t RegistryGeneration() { return registryGeneration_; }

    // One time slice for every process: ms is the frame budget, -1 for none. The engine's world
    // update calls this with 10 while a game is in progress.
    static void Execute(int32_t ms);

    static const std::vector<std::shared_ptr<TScriptProcess>>& Processes();

private:
    inline static uint32_t registryGeneration_ = 0;
};

// Splits a budget evenly among count runners: at least 1 ms each, -1 (no budget) stays -1.
int32_t ShareOfBudget(int32_t ms, size_t count);
