#include "net/snapshot_state_pool.h"

#include "net/network_entity_snapshot.h"
#include "net/world_snapshot.h"
#include "platform/reflection.h"
#include "world/entity.h"

#include <typeinfo>
#include <utility>

namespace {

// Nothing but the pool holds the state, its bank, stream or record: a reused one cannot
// change under anybody's feet.
bool HeldByThePoolOnly(const std::shared_ptr<TEntitySnapshotState>& state)
{
    return state.use_count() == 1 && state->Stream.use_count() == 1 && state->Stream->Bank() == state->Bank &&
           state->Bank.use_count() == 2 && (!state->EntitySnapshot || state->EntitySnapshot.use_count() == 1);
}

bool SameClass(const TEntity& a, const TEntity& b) { return typeid(a) == typeid(b); }

}  // namespace

void TSnapshotStatePool::Keep(TWorldSnapshot& snapshot)
{
    snapshot.StatesMap.reset();
    // Whether a state is free is asked as it is taken, which reads it then anyway: asked
    // here too, every state of a snapshot long out of the cache would be fetched twice.
    spare_.swap(snapshot.States);
    snapshot.States.clear();
    next_ = 0;
}

void TSnapshotStatePool::FetchAhead() const
{
    // The spare states have been out of use for as many ticks as snapshots are kept, so they
    // are far out of the cache: the memory of the states a few entities on is asked for now,
    // in steps, as each step needs the one before in the cache to find its addresses.
    constexpr std::size_t kParts = 4, kState = 8;
    if (next_ + kState < spare_.size()) __builtin_prefetch(spare_[next_ + kState].get());
    if (next_ + kParts < spare_.size()) {
        const TEntitySnapshotState& state = *spare_[next_ + kParts];
        __builtin_prefetch(state.Bank.get());
        __builtin_prefetch(state.Stream.get());
        __builtin_prefetch(state.EntitySnapshot.get());
    }
}

std::shared_ptr<TEntitySnapshotState> TSnapshotStatePool::Take(const std::shared_ptr<TEntity>& entity,
                                                               const TTypeId& recordType)
{
    // A state somebody holds a share of stays as it is: the pool lets go of it.
    while (next_ < spare_.size() && !HeldByThePoolOnly(spare_[next_])) spare_[next_++].reset();
    FetchAhead();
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
        sameClass = filledFrom && SameClass(*filledFrom, *entity);
        state->Entity = entity;
    }
    const auto& record = state->EntitySnapshot;
    const bool recordServes =
        sameClass && record && recordTypes_.Of(*record, [&] { return TypeIdOf(*record); }) == &recordType;
    if (!recordServes) state->EntitySnapshot = NewSnapshotRecord(recordType);
    state->Bank->Bytes.clear();
    state->Stream->Seek(0);
    state->Changed = 0;
    state->CopyCount = 0;
    state->ListedBy = 0;
    return state;
}
