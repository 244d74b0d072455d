// Natives that raise events, keep the engine's named game flags and tell about the map and
// the last run.
#include "engine/core/game_engine.h"
#include "engine/program_globals.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_services.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_world.h"
#include "script/script_thread.h"

#include <vector>

namespace {

// The flags belong to the game engine, which an editor object's script runs without.
TGameEngine& RequireGameEngine(const TScriptThread& thread, const char* native)
{
    // Error has to leave the function, since the next line dereferences the pointer. Callers can
    // therefore use the returned reference without a test of their own.
    if (!GameEngine) thread.Error(std::string(native) + " can only be used while the game runs.");
    return *GameEngine;
}

void sf_TriggerEvent(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "TriggerEvent");
    const std::string event = thread.GetParameterString(0);
    // The script supplies only the event's name, so the second argument is null. Without a hook
    // the event is dropped without an error.
    if (const auto& trigger = NativeGameServices().TriggerEvent) trigger(event, nullptr);
}

void sf_InvokeScriptEvent(TScriptThread& thread)
{
    // The number of arguments varies, so the count is read and tested against a minimum instead of
    // going through CheckParameterCount.
    const int32_t count = thread.GetParameterCount();
    if (count < 1) thread.Error("InvokeScriptEvent needs at least the name of the event.");
    RequireInGame(thread, "InvokeScriptEvent");
    const std::string name = thread.GetParameterString(0);
    std::vector<TRuntimeValue> values;
    // Argument 0 is the name, so the values start at 1: a call with a name, 5 and 7 passes on the
    // two values 5 and 7 in that order. A call with the name alone passes an empty list.
    for (int32_t i = 1; i < count; ++i) values.push_back(ValueArgument(thread, i));
    if (const auto& invoke = NativeGameServices().InvokeScriptEvent) invoke(name, values);
}

void sf_GetFlag(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(RequireGameEngine(thread, "GetFlag").GetFlag(thread.GetParameterString(0)));
}

void sf_SetFlag(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    RequireGameEngine(thread, "SetFlag").SetFlag(thread.GetParameterString(0), thread.GetParameterString(1));
}

void sf_FlagExists(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(RequireGameEngine(thread, "FlagExists").FlagExists(thread.GetParameterString(0)));
}

void sf_GetMapUID(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "GetMapUID");
    const auto& mapUID = NativeGameServices().MapUID;
    // Without a hook the script gets an empty text.
    thread.SetReturnValueString(mapUID ? mapUID() : "");
}

void sf_CrashedLastRun(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // Needs neither a running game nor the engine, so a script can ask at any time; any nonzero
    // marker becomes 1.
    thread.SetReturnValueInteger(CrashMarkerFound != 0 ? 1 : 0);
}

}  // namespace

void RegisterEventNatives()
{
    RegisterNatives({
        {"TriggerEvent", sf_TriggerEvent},
        {"InvokeScriptEvent", sf_InvokeScriptEvent},
        {"GetFlag", sf_GetFlag},
        {"SetFlag", sf_SetFlag},
        {"FlagExists", sf_FlagExists},
        {"GetMapUID", sf_GetMapUID},
        {"CrashedLastRun", sf_CrashedLastRun},
    });
}
