#pragma once
// Class tests for hot loops: whether an object's class is C or derives from it. The answer
// is kept per dynamic class after the first test of that class, so testing many objects of a
// few classes costs a short scan instead of RTTI's walk of the class tree each time.
#include "platform/object.h"

#include <typeinfo>
#include <vector>

template <class C>
bool IsKindOf(const TObject& object)
{
    struct TSeen {
        const std::type_info* Type;
        bool Is;
    };
    thread_local std::vector<TSeen> seen;
    const std::type_info* type = &typeid(object);
    for (const TSeen& known : seen)
        if (known.Type == type) return known.Is;
    const bool is = dynamic_cast<const C*>(&object) != nullptr;
    seen.push_back({type, is});
    return is;
}

template <class C>
const C* KindCast(const TObject* object)
{
    return object && IsKindOf<C>(*object) ? static_cast<const C*>(object) : nullptr;
}

template <class C>
C* KindCast(TObject* object)
{
    return object && IsKindOf<C>(*object) ? static_cast<C*>(object) : nullptr;
}
