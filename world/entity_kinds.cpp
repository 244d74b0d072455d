/*
 * Keeps one cached list of raw entity pointers per test function and refills it when EntityList's
 * generation differs from the one recorded. Views are matched by function address, so callers
 * passing the same function share one.
 */
#include "world/entity_kinds.h"

#include "world/entity_lists.h"

#include <cstdint>
#include <deque>
#include <limits>

namespace {

// The maximum Generation marks a view not yet filled, so its first use builds it.
struct TKindView {
    TEntityKindTest Test;
    uint64_t Generation = std::numeric_limits<uint64_t>::max();
    std::vector<TEntity*> Members;
};

}  // namespace

const std::vector<TEntity*>& EntitiesOfKind(TEntityKindTest test)
{
    // A deque keeps every view where it is while another joins during a walk.
    static std::deque<TKindView> views;
    TKindView* view = nullptr;
    for (auto& known : views)
        if (known.Test == test) view = &known;
    if (!view) view = &views.emplace_back(TKindView{test, std::numeric_limits<uint64_t>::max(), {}});
    if (view->Generation != EntityList.Generation()) {
        view->Members.clear();
        EntityList.ForEachKept([&](TEntity& entity) {
            if (test(entity)) view->Members.push_back(&entity);
        });
        view->Generation = EntityList.Generation();
    }
    return view->Members;
}
