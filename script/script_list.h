#pragma once
// The list object that scripts enumerate: its elements are the machine's own values, never
// bare objects.
#include "script/script_value.h"

#include <deque>
#include <typeinfo>

class TScriptList : public TObject {
public:
    std::deque<TScriptValue> Values;
};

// The object as a script list, or null. The exact class is tested first, which costs far less
// than the cast and nearly always answers.
inline TScriptList* AsScriptList(TObject* object)
{
    if (!object) return nullptr;
    return typeid(*object) == typeid(TScriptList) ? static_cast<TScriptList*>(object) : dynamic_cast<TScriptList*>(object);
}
