#pragma once
// An ordered list of shared objects that tolerates removal (of any member) and appending
// while it is being walked: removed slots are emptied and compacted once no walk is active,
// so a walk never skips a member twice nor visits one after it was removed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

template <class T>
class TObjectList {
public:
    void AddLast(std::shared_ptr<T> item)
    {
        ++generation_;
        items_.push_back(std::move(item));
    }
    void AddFirst(std::shared_ptr<T> item)
    {
        ++generation_;
        // Inserting in front would shift an active walk onto the same member twice.
        if (walkers_ > 0) {
            pendingFront_.push_back(std::move(item));
            return;
        }
        items_.insert(items_.begin(), std::move(item));
    }

    bool Remove(const T* item)
    {
        for (auto& slot : items_) {
            if (slot.get() == item && item) {
                ++generation_;
                if (walkers_ > 0) {
                    slot.reset();
                    dirty_ = true;
                } else {
                    items_.erase(std::find(items_.begin(), items_.end(), slot));
                }
                return true;
            }
        }
        return false;
    }

    bool Contains(const T* item) const
    {
        return item && std::any_of(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
    }

    std::size_t Count() const
    {
        return static_cast<std::size_t>(std::count_if(items_.begin(), items_.end(), [](const auto& p) { return p != nullptr; }));
    }
    bool IsEmpty() const { return Count() == 0; }

    void Clear()
    {
        ++generation_;
        if (walkers_ > 0) {
            for (auto& slot : items_) slot.reset();
            dirty_ = true;
        } else {
            items_.clear();
        }
    }

    // Calls f for each member in order; members appended during the walk are visited too.
    // f may return void, or bool where false stops the walk.
    template <class F>
    void ForEach(F&& f)
    {
        ++walkers_;
        struct Leave {
            TObjectList* list;
            ~Leave() { list->EndWalk(); }
        } leave{this};
        for (std::size_t i = 0; i < items_.size(); ++i) {
            std::shared_ptr<T> item = items_[i];
            if (!item) continue;
            if constexpr (std::is_same_v<decltype(f(item)), bool>) {
                if (!f(item)) break;
            } else {
                f(item);
            }
        }
    }

    // Moves on with every change of the members, so a view made of them knows when it is stale.
    uint64_t Generation() const { return generation_; }

    // Calls f with a plain reference to each member in order, without taking a share of it:
    // for hot loops whose f neither adds nor removes members, nor disposes of any.
    template <class F>
    void ForEachKept(F&& f) const
    {
        for (const auto& item : items_)
            if (item) f(*item);
    }

    // As ForEachKept, with the list's own pointer to each member: for a walk that keeps weak
    // references to them.
    template <class F>
    void ForEachKeptPointer(F&& f) const
    {
        for (const auto& item : items_)
            if (item) f(item);
    }

    std::vector<std::shared_ptr<T>> ToVector() const
    {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& p : items_)
            if (p) out.push_back(p);
        return out;
    }

    std::shared_ptr<T> First() const
    {
        for (const auto& p : items_)
            if (p) return p;
        return nullptr;
    }
    std::shared_ptr<T> Last() const
    {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (*it) return *it;
        return nullptr;
    }

private:
    void EndWalk()
    {
        if (--walkers_ > 0) return;
        if (dirty_) {
            items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
            dirty_ = false;
        }
        if (!pendingFront_.empty()) {
            ++generation_;
            items_.insert(items_.begin(), pendingFront_.rbegin(), pendingFront_.rend());
            pendingFront_.clear();
        }
    }

    std::vector<std::shared_ptr<T>> items_;
    std::vector<std::shared_ptr<T>> pendingFront_;
    uint64_t generation_ = 0;
    int walkers_ = 0;
    bool dirty_ = false;
};
