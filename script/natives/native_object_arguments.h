#pragma once
// Object arguments of natives, taken as the class the native needs: an object of another
// class, or a value that is no object, counts as null.
#include "script/script_thread.h"

#include <memory>

template <class T>
std::shared_ptr<T> OptionalObjectParameter(TScriptThread& thread, int32_t index)
{
    return std::dynamic_pointer_cast<T>(thread.GetParameterObject(index));
}

// Raises the null-parameter error for index when there is no such object.
template <class T>
std::shared_ptr<T> ObjectParameter(TScriptThread& thread, int32_t index)
{
    auto object = OptionalObjectParameter<T>(thread, index);
    if (!object) thread.ThrowNullParameterError(index);
    return object;
}
