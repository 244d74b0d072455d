#pragma once
// Reading the arguments of a native call beyond the thread's plain typed reads: host objects
// of a given class, with the null-parameter error when the argument is null or of another
// class, and registering a group of natives.
#include "script/script_thread.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class TScriptList;

// The object at argument position index as a T, or null for null, a value that is no object,
// or an object of another class: for arguments that may be left out.
template <class T>
std::shared_ptr<T> OptionalObjectArgument(TScriptThread& thread, int32_t index)
{
    return std::dynamic_pointer_cast<T>(thread.GetParameterObject(index));
}

// The object at argument position index as a T; null or an object of another class raises
// "Function was called with a null parameter (index <index>)."
template <class T>
std::shared_ptr<T> ObjectArgument(TScriptThread& thread, int32_t index)
{
    auto object = OptionalObjectArgument<T>(thread, index);
    if (!object) thread.ThrowNullParameterError(index);
    return object;
}

// The list at argument position index, which its argument cell holds for the whole call; null
// or anything but a list raises the null-parameter error as ObjectArgument does. Inline, as
// every list native reads one.
inline TScriptList& ListArgument(TScriptThread& thread, int32_t index)
{
    auto* const list = thread.GetParameter(index).List();
    if (!list) thread.ThrowNullParameterError(index);
    return *list;
}

// A copy of the argument at index to keep beyond the call: its kind and the payload of that
// kind.
TRuntimeValue ValueArgument(TScriptThread& thread, int32_t index);

// A script list handed to scripts: every element is a runtime value.
std::shared_ptr<TScriptList> NewScriptList();

struct TNativeEntry {
    const char* Name;
    void (*Handler)(TScriptThread&);
    TNativeShortcut Shortcut{};
};

// Registers each native under its name, in the order given. A native already registered with
// the same name and handler is not registered again, so a group may be registered twice.
void RegisterNatives(std::initializer_list<TNativeEntry> natives);
