#include "net/snapshot_state_pool.h"

#include "net/network_entity_snapshot.h"
#include "net/world_snapshot.h"
#include "platform/reflection.h"
#include "world/entity.h"

#include <typeinfo>
#include <utility>

namespace {

// Nothing but its snapshot holds the state, its bank, stream or record: a reused one cannot
// change under anybody's feet.
bool HeldByItsSnapshotOnly(const std::shared_ptr<TEntitySnapshotState>& state)
{
    return state.use_count() == 1 && state->Stream.use_count() == 1 && state->Stream->Bank() == state->Bank &&
           state->Bank.use_count() == 2 && (!state->EntitySnapshot || state->EntitySnapshot.use_count() == 1);
}

}  // namespace

void TSnapshotStatePool::Keep(TWorldSnapshot& snapshot)
{
    snapshot.StatesMap.reset();
    spare_.clear();
    next_ = 0;
    for (auto& state : snapshot.States)
        if (HeldByItsSnapshotOnly(state)) spare_.push_back(std::move(state));
    snapshot.States.clear();
}

const TTypeId* TSnapshotStatePool::RecordTypeOf(const TNetworkEntitySnapshot& record)
{
    // Records come of few classes: the registry is asked again only when the class changes.
    const std::type_info* recordClass = &typeid(record);
    if (recordClass != lastRecordClass_) {
        lastRecordType_ = TypeIdOf(record);
        lastRecordClass_ = recordClass;
    }
    return lastRecordType_;
}

std::shared_ptr<TEntitySnapshotState> TSnapshotStatePool::Take(const std::shared_ptr<TEntity>& entity,
                                                               const TTypeId& recordType)
{
    if (next_ == spare_.size()) {
        auto state = std::make_shared<TEntitySnapshotState>();
        state->Entity = entity;
        state->EntitySnapshot = NewSnapshotRecord(recordType);
        return state;
    }
    // Taken in list order, as they were kept: an entity that stays in the list mostly meets
    // its own state of back then, whose record is of its class.
    auto state = std::move(spare_[next_++]);
    // A record keeps the fields that its entity has no namesake for as it was made, so it
    // serves again for an entity of the class it was filled from; the entity of a state
    // that is gone tells no class. Its own entity's state is neither locked nor re-pointed.
    bool sameClass = state->IsStateOf(entity);
    if (!sameClass) {
        const auto filledFrom = state->Entity.lock();
        sameClass = filledFrom && typeid(*filledFrom) == typeid(*entity);
        state->Entity = entity;
    }
    const bool recordServes = sameClass && state->EntitySnapshot && RecordTypeOf(*state->EntitySnapshot) == &recordType;
    if (!recordServes) state->EntitySnapshot = NewSnapshotRecord(recordType);
    state->Bank->Bytes.clear();
    state->Stream->Seek(0);
    state->Changed = 0;
    state->CopyCount = 0;
    state->ListedBy = 0;
    return state;
}
