/*
 * Backs the argument helpers with a value read and a list factory, and registers groups of natives
 * while skipping those already in place.
 */
#include "script/natives/native_arguments.h"

#include "script/script_list.h"
#include "script/virtual_machine.h"

TRuntimeValue ValueArgument(TScriptThread& thread, int32_t index) { return thread.GetParameter(index); }

std::shared_ptr<TScriptList> NewScriptList() { return std::make_shared<TScriptList>(); }

void RegisterNatives(std::initializer_list<TNativeEntry> natives)
{
    for (const auto& native : natives) {
        const TNativeFunction* existing = TVirtualMachine::FindFunction(native.Name);
        // FindFunction ignores letter case, so the exact spelling is compared too; the same name
        // in another case is registered anew.
        if (existing && existing->Name == native.Name) {
            const auto* handler = existing->Callback.target<void (*)(TScriptThread&)>();
            if (handler && *handler == native.Handler) continue;
        }
        TVirtualMachine::RegisterFunction(native.Name, native.Handler, native.Shortcut);
    }
}
