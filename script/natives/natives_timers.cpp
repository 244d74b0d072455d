// Deferred calls and pauses of the calling thread.
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_io.h"
#include "script/script_thread.h"

namespace {

// The delay is argument 0 and the name of the call is argument 1.
void sf_Timeout(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    std::string spare;
    const std::string_view name = thread.GetParameterText(1, spare);
    // Passes an owned copy of the name, so the deferred call does not depend on spare, which is
    // gone once this native returns.
    thread.Timeout(thread.GetParameterInteger(0), std::string(name));
}

void sf_Sleep(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.Pause(thread.GetParameterInteger(0));
}

}  // namespace

void RegisterTimerNatives()
{
    RegisterNatives({
        {"Timeout", sf_Timeout},
        {"Sleep", sf_Sleep},
    });
}
