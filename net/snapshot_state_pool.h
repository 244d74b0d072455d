#pragma once
// The host's snapshot states kept from the snapshot it lets go of, for the next one it takes:
// a tick then makes no state, bank or record anew for the entities that stay, and frees none.
#include "platform/class_test.h"

#include <memory>
#include <vector>

class TEntity;
class TEntitySnapshotState;
class TTypeId;
class TWorldSnapshot;

class TSnapshotStatePool {
public:
    // Keeps the states of a snapshot in place of those kept before, each to be taken if
    // nothing else holds it by then; the snapshot is left empty.
    void Keep(TWorldSnapshot& snapshot);
    // A state of entity as a new one would be: no bytes, not changed, copied and listed by
    // none, with a record of recordType not yet filled from any other entity class.
    std::shared_ptr<TEntitySnapshotState> Take(const std::shared_ptr<TEntity>& entity, const TTypeId& recordType);
    void Clear()
    {
        spare_.clear();
        next_ = 0;
    }

private:
    void FetchAhead() const;

    std::vector<std::shared_ptr<TEntitySnapshotState>> spare_;
    std::size_t next_ = 0;  // the next spare state to take
    // Records come of few classes: the registry is asked once per class.
    TAnswersByClass<const TTypeId*> recordTypes_;
};
