#pragma once
// Root of every class of the program. Objects are shared through std::shared_ptr;
// Dispose unlinks an object from the global lists and drops what it owns, while
// back-references (parent, owner, target) are plain or weak pointers that own nothing.
#include <memory>

class TObject : public std::enable_shared_from_this<TObject> {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    virtual void Dispose() {}
};

template <class T>
using Ref = std::shared_ptr<T>;

// Whether a back-reference and a shared pointer share one owner, so name the same live object;
// told without taking a share, as locking the back-reference would.
template <class A, class B>
bool SameOwner(const std::weak_ptr<A>& reference, const std::shared_ptr<B>& shared)
{
    return !reference.owner_before(shared) && !shared.owner_before(reference);
}
