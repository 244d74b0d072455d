// mcrun [-header FILE] [-invoke FUNCTION] FILE.mc: compiles a script behind the common header
// (by default the project's own) and runs it: the process's global code first, then, with
// -invoke, the named script function on a thread of its own, which may sleep and set timeouts.
// The machine runs unbudgeted until no thread has work left. Script output goes to standard
// output; a compile or run-time error goes to standard error with a non-zero exit.
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "script/compiler.h"
#include "script/natives/script_natives.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr int ExitCompileError = 1;
constexpr int ExitUsage = 2;
constexpr int ExitRunTimeError = 3;

std::string ProjectHeader()
{
    const std::filesystem::path runnerFolder = std::filesystem::path(ExecutablePath()).parent_path();
    return (runnerFolder / MCRUN_CONTENT_FROM_RUNNER / "Bin/Config/Scripts/header.mc").lexically_normal().string();
}


struct TMachineState {
    bool Busy = false;       // some thread has a function on its call stack
    bool AllPaused = true;   // every busy thread waits on a pause
};

TMachineState MachineState()
{
    TMachineState state;
    for (const auto& process : TVirtualMachine::Processes()) {
        for (const auto& thread : process->ThreadList) {
            if (thread->_callStackDepth <= 0) continue;
            state.Busy = true;
            if (!thread->IsPaused()) state.AllPaused = false;
        }
    }
    return state;
}

void RunUntilIdle()
{
    for (TMachineState state = MachineState(); state.Busy; state = MachineState()) {
        // Nothing to run before a pause ends: wait instead of spinning.
        if (state.AllPaused) Delay(1);
        TVirtualMachine::Execute(-1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string header = ProjectHeader();
    std::string invoke;
    std::string file;
    bool usable = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-header" && i + 1 < argc) {
            header = argv[++i];
        } else if (argument == "-invoke" && i + 1 < argc) {
            invoke = argv[++i];
        } else if (file.empty()) {
            file = argument;
        } else {
            usable = false;
        }
    }
    if (file.empty() || !usable) {
        std::cerr << "usage: mcrun [-header FILE] [-invoke FUNCTION] FILE.mc\n";
        return ExitUsage;
    }

    TCompiler::CommonHeaderUrl = header;
    const std::string errorBefore = TCompiler::GetError();
    const auto script = TCompiler::Compile(file);
    if (!script) {
        const std::string error = TCompiler::GetError();
        // A blank script compiles to nothing without an error of its own.
        std::cerr << (error == errorBefore ? file + ": the script holds no code." : error) << "\n";
        return ExitCompileError;
    }

    RegisterScriptNatives();
    try {
        const auto process = TVirtualMachine::CreateProcess(script);
        if (!invoke.empty()) {
            const auto thread = process->CreateThread();
            if (!thread->Invoke(invoke, 1)) {
                std::cerr << file << ": no script function \"" << invoke << "\" without parameters to invoke.\n";
                return ExitUsage;
            }
        }
        RunUntilIdle();
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return ExitRunTimeError;
    }
    return 0;
}
