#pragma once
// Client: what the host sent about an entity before the entity's creation (packet 13) came.
// ENet keeps each channel in order but not the channels among themselves: when the datagram
// of a creation (channel 0) is lost and sent again, the snapshot records (channel 1) and the
// world events (channel 2) that follow it can come first. They wait here by unique id, in
// arrival order, and reach the entity as soon as it is made: the newest record becomes its
// state in the newest snapshot, the events join the queue. A map change drops what waits (the
// host starts a map on a connection only once the one before has arrived whole), and so does
// a generous time limit: a creation cannot trail its entity's news longer than the transport
// keeps a peer that acknowledges nothing.
#include "net/enet_socket.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TBank;
class TEntity;
class TWorldEvent;

class TAwaitingCreation {
public:
    static constexpr int64_t KEEP_MS = 2 * TENetSocket::PEER_TIMEOUT_MS;
    // Bounds for a host that names entities it never makes.
    static constexpr std::size_t MAX_ENTITIES = 1024;
    static constexpr std::size_t MAX_EVENTS_PER_ENTITY = 64;

    // A record replaces the one waiting before it: the host sends an entity's whole state.
    void HoldRecord(int32_t uid, std::shared_ptr<TBank> record);
    void HoldEvent(int32_t uid, std::shared_ptr<TWorldEvent> event);
    // The entity with that unique id was made: its record goes into the newest snapshot (a
    // new one when none is kept) and its events join the session's queue, in arrival order.
    void Deliver(const std::shared_ptr<TEntity>& entity);
    void Clear() { waiting_.clear(); }
    std::size_t Count() const { return waiting_.size(); }

    // What reached an entity late, for the figures of the tests and benchmarks.
    int64_t RecordsDelivered = 0;
    int64_t EventsDelivered = 0;

private:
    struct TWaiting {
        int64_t Since = 0;
        std::shared_ptr<TBank> Record;
        std::vector<std::shared_ptr<TWorldEvent>> Events;
    };
    // The entry for uid, made when missing, after those past the time limit or the count
    // limit have gone.
    TWaiting& EntryFor(int32_t uid);

    std::map<int32_t, TWaiting> waiting_;
};
