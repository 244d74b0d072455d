/*
 * Prepares a script's globals and decoded code, and shares run time among its threads. Create
 * returns a process once its global code has been invoked on a temporary thread; an error there
 * reaches the caller instead. Afterwards Execute serves whatever threads ThreadList holds.
 */
#include "script/script_process.h"

#include "script/compiled_script.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

#include <algorithm>

std::shared_ptr<TScriptProcess> TScriptProcess::Create(std::shared_ptr<TCompiledScript> script)
{
    auto process = std::make_shared<TScriptProcess>();
    process->CompiledScript = std::move(script);
    process->Initialize();
    return process;
}

void TScriptProcess::Initialize()
{
    const auto& symbols = CompiledScript->_symbols;
    if (symbols.empty() || symbols[0]->Kind() != TSymbolKind::Function)
        throw TScriptError("The script has no global scope to run.");
    const auto& global = static_cast<const TFunctionSymbol&>(*symbols[0]);
    // A negative size is raised to 0 first, since the cast would turn -1 into a huge count.
    _globalHeap.assign(static_cast<size_t>(std::max(global.LocalDataSize, 0)), TScriptValue());
    _code = DecodeInstructions(*CompiledScript);

    auto thread = CreateThread();
    try {
        thread->Invoke(global.Identifier, 0);
    } catch (...) {
        DestroyThread(thread.get());
        throw;
    }
    DestroyThread(thread.get());
}

void TScriptProcess::Execute(int32_t ms)
{
    if (ThreadList.empty()) return;
    // The copy keeps each thread alive and the loop valid if running code changes ThreadList; a
    // thread added meanwhile gets its first slice in the next call.
    const auto threads = ThreadList;
    const int32_t share = ShareOfBudget(ms, threads.size());
    for (const auto& thread : threads) thread->Execute(share);
}

std::shared_ptr<TScriptThread> TScriptProcess::CreateThread()
{
    auto thread = TScriptThread::Create(this);
    ThreadList.push_back(thread);
    return thread;
}

void TScriptProcess::DestroyThread(const TScriptThread* thread)
{
    const auto it =
        std::find_if(ThreadList.begin(), ThreadList.end(), [&](const auto& t) { return t.get() == thread; });
    if (it != ThreadList.end()) ThreadList.erase(it);
}
