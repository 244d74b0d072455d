#pragma once
// Class tests for hot loops: whether an object's class is C or derives from it. The answer
// is kept per dynamic class after the first test of that class, so testing many objects of a
// few classes costs a short scan instead of RTTI's walk of the class tree each time.
#include "platform/object.h"

#include <cstddef>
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

// The object as an interface it may implement beside its class tree (RTTI's cross-cast),
// null when it does not. The interface sits at the same distance from the object in every
// object of a class (no class of the program inherits virtually), so that distance is kept
// per dynamic class.
template <class I>
I* InterfaceCast(TObject* object)
{
    if (!object) return nullptr;
    struct TSeen {
        const std::type_info* Type;
        std::ptrdiff_t Offset;
        bool Is;
    };
    thread_local std::vector<TSeen> seen;
    const std::type_info* type = &typeid(*object);
    char* start = reinterpret_cast<char*>(object);
    for (const TSeen& known : seen)
        if (known.Type == type) return known.Is ? reinterpret_cast<I*>(start + known.Offset) : nullptr;
    I* found = dynamic_cast<I*>(object);
    seen.push_back({type, found ? reinterpret_cast<char*>(found) - start : 0, found != nullptr});
    return found;
}
