/*
 * Keeps the list of script processes and splits each time slice among them. The list shares
 * ownership, so a removed process lives on while someone else holds it.
 */
#include "script/virtual_machine.h"

#include "script/script_process.h"

#include <algorithm>

namespace {

std::vector<std::shared_ptr<TScriptProcess>>& ProcessList()
{
    static std::vector<std::shared_ptr<TScriptProcess>> processes;
    return processes;
}

}  // namespace

// With 10 ms, 3 runners get 3 each and 20 get 1 each, so the shares can add up to more than ms.
// The count must not be 0.
int32_t ShareOfBudget(int32_t ms, size_t count)
{
    if (ms == -1) return -1;
    const float share = static_cast<float>(ms) / static_cast<float>(count);
    return share < 1.0f ? 1 : static_cast<int32_t>(share);
}

std::shared_ptr<TScriptProcess> TVirtualMachine::CreateProcess(std::shared_ptr<TCompiledScript> script)
{
    auto process = TScriptProcess::Create(std::move(script));
    ProcessList().push_back(process);
    return process;
}

void TVirtualMachine::DestroyProcess(const TScriptProcess* process)
{
    auto& list = ProcessList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == process; });
    if (it != list.end()) list.erase(it);
}

void TVirtualMachine::ClearProcesses()
{
    std::erase_if(ProcessList(), [](const auto& process) { return process->KeepAcrossMaps == 0; });
}

void TVirtualMachine::Execute(int32_t ms)
{
    if (ProcessList().empty()) return;
    // A native may create or destroy processes while its own runs.
    const auto processes = ProcessList();
    const int32_t share = ShareOfBudget(ms, processes.size());
    // The copied list keeps a process destroyed meanwhile alive through this loop; one created
    // meanwhile waits for the next call.
    for (const auto& process : processes) process->Execute(share);
}

const std::vector<std::shared_ptr<TScriptProcess>>& TVirtualMachine::Processes() { return ProcessList(); }
