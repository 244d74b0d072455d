/*
 * Takes a script from path to runnable thread in fixed steps: check, compile, create the process,
 * create the thread. A failure in the first three is logged and gives up what was built so far.
 */
#include "game/script_run.h"

#include "engine/core/engine_services.h"
#include "engine/log.h"
#include "engine/pak_file_api.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "script/compiler.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

TScriptRun StartScript(const std::string& path, const std::string& missingLine, const std::string& failedLine)
{
    // The path is tested first, so the disk is not asked about a file outside the permitted
    // folders.
    if (!IsConfinedPath(path) || FileExists(path) == 0) {
        Log(missingLine, 1);
        return {};
    }
    const int64_t start = MilliSecs();
    TScriptRun run;
    run.Script = TCompiler::Compile(path);
    if (!run.Script) {
        Log(failedLine + "\n\n" + TCompiler::GetError(), 1);
        return {};
    }
    CallService(EngineServices().Network.ServiceDuringLongStep);
    try {
        // Global code runs in here, so its script errors surface as this exception.
        run.Process = TVirtualMachine::CreateProcess(run.Script);
    } catch (const TScriptError& e) {
        Log(failedLine + "\n\n" + e.what(), 1);
        return {};
    }
    run.Thread = run.Process->CreateThread();
    Log("Finished compiling in " + std::to_string(MilliSecs() - start) + "ms.");
    return run;
}
