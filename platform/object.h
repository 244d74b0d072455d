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
