#pragma once
// Class tests for hot loops: whether an object's class is C or derives from it. The answer
// is kept per dynamic class after the first test of that class, so testing many objects of a
// few classes costs a short scan instead of RTTI's walk of the class tree each time.
#include "platform/object.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

// Answers that depend on nothing but an object's dynamic class, each found once per class:
// asking about many objects of a few classes then costs a short scan.
template <class A>
class TAnswersByClass {
public:
    template <class F>
    A Of(const TObject& object, F&& answer)
    {
        const std::type_info* type = &typeid(object);
        for (const TSeen& known : seen_)
            if (known.Type == type) return known.Answer;
        seen_.push_back({type, answer()});
        return seen_.back().Answer;
    }

private:
    struct TSeen {
        const std::type_info* Type;
        A Answer;
    };
    std::vector<TSeen> seen_;
};

template <class C>
bool IsKindOf(const TObject& object)
{
    thread_local TAnswersByClass<bool> answers;
    return answers.Of(object, [&] { return dynamic_cast<const C*>(&object) != nullptr; });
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
    struct TPlace {
        std::ptrdiff_t Offset;
        bool Is;
    };
    thread_local TAnswersByClass<TPlace> places;
    char* start = reinterpret_cast<char*>(object);
    const TPlace place = places.Of(*object, [&] {
        I* found = dynamic_cast<I*>(object);
        return TPlace{found ? reinterpret_cast<char*>(found) - start : 0, found != nullptr};
    });
    return place.Is ? reinterpret_cast<I*>(start + place.Offset) : nullptr;
}
