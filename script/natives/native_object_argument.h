#pragma once
// Object arguments of natives: an argument that is null, not an object, or an object of
// another class raises the null-parameter error with its index.
#include "script/script_thread.h"

#include <memory>

template <class T>
std::shared_ptr<T> ObjectArgument(TScriptThread& thread, int32_t index)
{
    auto object = std::dynamic_pointer_cast<T>(thread.GetParameterObject(index));
    if (!object) thread.ThrowNullParameterError(index);
    return object;
}
