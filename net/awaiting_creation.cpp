/*
 * Parks snapshot records and world events under a unique id until Deliver is called with the
 * entity. Both Hold methods go through EntryFor, which prunes the map before it hands out the
 * entry to fill, so nothing expires between arrivals. Deliver takes the whole entry out and feeds
 * the network's newest snapshot and event queue.
 */
#include "net/awaiting_creation.h"

#include "engine/log.h"
#include "net/network.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"
#include "world/entity.h"


TAwaitingCreation::TWaiting& TAwaitingCreation::EntryFor(int32_t uid)
{
    const int64_t now = MilliSecs();
    // Since is set once, when the entry is made, so later arrivals do not extend its life. An
    // expired entry for this same uid goes too and starts anew.
    std::erase_if(waiting_, [&](const auto& entry) { return now - entry.second.Since > KEEP_MS; });
    auto [entry, fresh] = waiting_.try_emplace(uid);
    if (!fresh) return entry->second;
    entry->second.Since = now;
    // The 1025th entity pushes out the one waiting longest; the new entry is passed over, and
    // erasing another map node leaves it valid.
    if (waiting_.size() > MAX_ENTITIES) {
        auto oldest = waiting_.end();
        for (auto other = waiting_.begin(); other != waiting_.end(); ++other)
            if (other != entry && (oldest == waiting_.end() || other->second.Since < oldest->second.Since)) oldest = other;
        Log("Dropped what came for entity " + std::to_string(oldest->first) + " before it: too many entities wait.", 2);
        waiting_.erase(oldest);
    }
    return entry->second;
}

void TAwaitingCreation::HoldRecord(int32_t uid, std::shared_ptr<TBank> record)
{
    EntryFor(uid).Record = std::move(record);
}

void TAwaitingCreation::HoldEvent(int32_t uid, std::shared_ptr<TWorldEvent> event)
{
    auto& events = EntryFor(uid).Events;
    // The 65th event is dropped, the 64 before it stay.
    if (events.size() >= MAX_EVENTS_PER_ENTITY) {
        Log("Dropped world event " + std::to_string(event->ID) + " for entity " + std::to_string(uid) +
                ": too many wait for it to be made.",
            2);
        return;
    }
    events.push_back(std::move(event));
}

void TAwaitingCreation::Deliver(const std::shared_ptr<TEntity>& entity)
{
    const auto found = waiting_.find(entity->UniqueID);
    if (found == waiting_.end()) return;
    const TWaiting waiting = std::move(found->second);
    waiting_.erase(found);
    TNetwork& network = CurrentNetwork();
    if (waiting.Record)
        if (auto state = ReceivedSnapshotState(entity, waiting.Record)) {
            auto snapshot = network.GetLastSnapshot();
            if (!snapshot) {
                snapshot = std::make_shared<TWorldSnapshot>();
                snapshot->Time = MilliSecs();
                network.AddSnapshot(snapshot);
            }
            // Carried forward from there like any record the snapshot brought.
            ++state->ListedBy;
            snapshot->States.push_back(std::move(state));
            // A map built before this push would lack the new state.
            snapshot->StatesMap.reset();
            ++RecordsDelivered;
        }
    for (const auto& event : waiting.Events) {
        event->Entity = entity;
        network.WorldEvents.push_back(event);
        ++EventsDelivered;
    }
}
