#pragma once
// The list object that scripts enumerate: its elements are the machine's own values, never
// bare objects.
#include "script/script_value.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <utility>
#include <vector>

// A list's elements, side by side in memory, so that reading one by its index (what loops over
// lists do) is one address computation. Cells kept free in front make adding a first element
// as cheap as adding a last one, and removing an element moves the shorter side.
class TListValues {
public:
    using iterator = std::vector<TScriptValue>::iterator;
    using const_iterator = std::vector<TScriptValue>::const_iterator;

    iterator begin() { return cells_.begin() + static_cast<std::ptrdiff_t>(head_); }
    iterator end() { return cells_.end(); }
    const_iterator begin() const { return cells_.begin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return cells_.end(); }
    size_t size() const { return cells_.size() - head_; }
    bool empty() const { return cells_.size() == head_; }
    TScriptValue& operator[](size_t index) { return cells_[head_ + index]; }
    const TScriptValue& operator[](size_t index) const { return cells_[head_ + index]; }
    TScriptValue& front() { return cells_[head_]; }
    TScriptValue& back() { return cells_.back(); }

    void push_back(const TScriptValue& value) { cells_.push_back(value); }
    template <class... TArguments>
    void emplace_back(TArguments&&... arguments)
    {
        cells_.emplace_back(std::forward<TArguments>(arguments)...);
    }
    void push_front(TScriptValue value)
    {
        if (head_ == 0) {
            // As many free cells as elements, so adding first elements costs a constant time each.
            const size_t room = std::max<size_t>(cells_.size(), 8);
            cells_.insert(cells_.begin(), room, TScriptValue());
            head_ = room;
        }
        cells_[--head_] = std::move(value);
    }
    void clear()
    {
        cells_.clear();
        head_ = 0;
    }
    void erase(iterator position)
    {
        if (position - begin() < end() - position) {
            // The first cell becomes free: it lets go of what it holds (the element itself when
            // that is the first).
            std::move_backward(begin(), position, position + 1);
            cells_[head_++] = TScriptValue();
        } else {
            cells_.erase(position);
        }
    }
    void swap(TListValues& other) noexcept
    {
        cells_.swap(other.cells_);
        std::swap(head_, other.head_);
    }

private:
    std::vector<TScriptValue> cells_;  // the cells before head_ are free
    size_t head_ = 0;
};

class TScriptList : public TObject {
public:
    TListValues Values;
};

// The object as a script list, or null. The exact class is tested first, which costs far less
// than the cast and nearly always answers.
inline TScriptList* AsScriptList(TObject* object)
{
    if (!object) return nullptr;
    return typeid(*object) == typeid(TScriptList) ? static_cast<TScriptList*>(object) : dynamic_cast<TScriptList*>(object);
}
