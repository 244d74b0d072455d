/*
 * Starts one script and keeps its handles until Dispose. Load stores them before raising "OnInit",
 * because InvokeScriptEvent drops an event while there is no thread. Saving and loading of
 * synchronised variables use the process handle, which is null before Load and after Dispose.
 */
#include "game/game_mode.h"

#include "engine/log.h"
#include "game/script_events.h"
#include "game/script_run.h"
#include "game/script_sync.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

void TGameMode::Load(const std::string& url)
{
    URL = url;
    Log("Compiling game map script '" + url + "'.");
    const TScriptRun run = StartScript(url, "Unable to compile game mode script '" + url + "', file dosen't exist.",
                                       "Unable to compile game mode script '" + url + "', the following errors occured;");
    _script = run.Script;
    _scriptProcess = run.Process;
    _scriptThread = run.Thread;
    InvokeScriptEvent("OnInit", {});
    // Read after "OnInit", so a description that the script assigns there is picked up.
    LoadScriptStats();
}

void TGameMode::LoadScriptStats()
{
    if (_scriptThread) Description = _scriptThread->GetVariableString("Description");
}

void TGameMode::Dispose()
{
    // The machine is given a raw pointer, so this comes before the handle is released.
    if (_scriptProcess) TVirtualMachine::DestroyProcess(_scriptProcess.get());
    _scriptThread = nullptr;
    _scriptProcess = nullptr;
    _script = nullptr;
}

void TGameMode::SaveState(TStream& stream) const { SaveSyncVariables(_scriptProcess.get(), stream); }

void TGameMode::LoadState(TStream& stream) { LoadSyncVariables(_scriptProcess.get(), stream); }

void TGameMode::InvokeScriptEvent(const std::string& name, const std::vector<TRuntimeValue>& arguments)
{
    if (_scriptThread) InvokeGuarded(*_scriptThread, name, arguments);
}
