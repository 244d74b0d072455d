// News of an entity that reaches a client before the entity's creation: how much of it waits,
// what drops it, and how it reaches the entity once made. A client machine reads the host's
// snapshot records and world events as they come off the wire, on the test's clock.
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/game_ini_file.h"
#include "net/game_info.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"
#include "support/map_to_change_to.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "world/entity_lists.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace {

class AwaitingCreation : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetTestClasses();
        SetClockSource([this] { return now_; });
        GameEngine = std::make_shared<TGameEngine>();
        GameEngine->_state = std::make_shared<TState>();
        EngineServices().Gameplay.IsGameState = [](const TState*) { return true; };
    }
    void TearDown() override
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        client_.Act([] { CurrentNetwork().ForgetSnapshotsAndEvents(); });
        NetworkGameServices() = TNetworkGameServices();
        EngineServices() = TEngineServices();
        GameEngine.reset();
        SetClockSource(nullptr);
    }

    TAwaitingCreation& Held() { return client_.Session->AwaitingCreation; }
    TNetwork& Client() { return *client_.Session; }

    // Packet 16 as the host sends it: each record the bytes of an entity of that health.
    void SnapshotArrives(const std::vector<std::pair<int32_t, int32_t>>& uidsAndHealths)
    {
        auto packet = TPacket::Create(PACKET_WORLD_STATE);
        TStream& out = *packet->Stream;
        out.WriteInt(static_cast<int32_t>(uidsAndHealths.size()));
        out.WriteInt(static_cast<int32_t>(now_));
        for (const auto& [uid, health] : uidsAndHealths) {
            const auto record = RecordWithHealth(health);
            out.WriteShort(static_cast<uint16_t>(record->Size()));
            out.WriteInt(uid);
            out.WriteBytes(record->Buf(), static_cast<int64_t>(record->Size()));
        }
        out.Seek(0);
        client_.Act([&] { RecieveWorldSnapshotFromHost(*packet); });
    }
    static std::shared_ptr<TBank> RecordWithHealth(int32_t health)
    {
        TTestNetEntity entity;
        entity.Health = health;
        TTestNetEntitySnapshot record;
        record.LoadFromEntity(entity);
        TBankStream out(std::make_shared<TBank>());
        record.Save(out);
        return out.Bank();
    }
    // Packet 17 as the host sends it; the event's time numbers it.
    void EventArrives(int32_t uid, int32_t number)
    {
        auto packet = TPacket::Create(PACKET_WORLD_EVENT);
        TStream& out = *packet->Stream;
        out.WriteByte(5);  // the event's id
        out.WriteInt(number);
        out.WriteInt(uid);
        out.WriteShort(0);
        out.Seek(0);
        client_.Act([&] { RecieveWorldEventFromHost(*packet); });
    }

    // The entity's creation (packet 13) came: it is made and takes what waited for it.
    std::shared_ptr<TTestNetEntity> Made(int32_t uid)
    {
        auto entity = NewEntity<TTestNetEntity>();
        entity->UniqueID = uid;
        client_.Act([&] { CurrentNetwork().AwaitingCreation.Deliver(entity); });
        return entity;
    }
    // Whether a record held for uid reached the entity when it was made.
    bool RecordWaitedFor(int32_t uid)
    {
        const int64_t before = Held().RecordsDelivered;
        Made(uid);
        return Held().RecordsDelivered == before + 1;
    }
    // The health the snapshot's record of the entity gives it; -1 without one.
    int32_t HealthIn(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TWorldSnapshot>& snapshot)
    {
        const auto state = Client().GetEntitySnapshotState(entity, snapshot);
        if (!state) return -1;
        return static_cast<const TTestNetEntitySnapshot&>(*state->EntitySnapshot).Health;
    }
    int32_t HealthShown(const std::shared_ptr<TEntity>& entity) { return HealthIn(entity, Client().GetLastSnapshot()); }
    // The numbers of the queued events, in queue order, each checked to be for entity.
    std::vector<int32_t> QueuedFor(const std::shared_ptr<TEntity>& entity)
    {
        std::vector<int32_t> numbers;
        for (const auto& event : Client().WorldEvents) {
            EXPECT_EQ(event->Entity, entity);
            if (event->Entity == entity) numbers.push_back(event->Time);
        }
        return numbers;
    }

    int64_t now_ = 100000;
    TMachine client_{"client"};
};

// The oldest news goes once more entities than the bound wait; the unique ids run in another
// order than the arrivals, so the oldest is neither the smallest nor the largest of them.
TEST_F(AwaitingCreation, OverTheEntityBoundTheOldestWaitingIsDropped)
{
    std::vector<int32_t> arrivals{500};
    for (int32_t uid = 1; uid <= static_cast<int32_t>(TAwaitingCreation::MAX_ENTITIES); ++uid)
        if (uid != 500) arrivals.push_back(uid);
    ASSERT_EQ(arrivals.size(), TAwaitingCreation::MAX_ENTITIES);
    for (const int32_t uid : arrivals) {
        SnapshotArrives({{uid, uid}});
        now_ += 1;
    }
    EXPECT_EQ(Held().Count(), TAwaitingCreation::MAX_ENTITIES) << "as many as the bound allows wait";

    const int32_t newest = static_cast<int32_t>(TAwaitingCreation::MAX_ENTITIES) + 1;
    SnapshotArrives({{newest, newest}});
    EXPECT_EQ(Held().Count(), TAwaitingCreation::MAX_ENTITIES);
    EXPECT_FALSE(RecordWaitedFor(500)) << "the oldest";
    for (const int32_t kept : {1, 499, 501, newest - 1, newest}) EXPECT_TRUE(RecordWaitedFor(kept)) << kept;
}

// Not every entity a host names is made: news waits a generous time at most.
TEST_F(AwaitingCreation, NewsOlderThanTheTimeLimitGoesWhenMoreComes)
{
    SnapshotArrives({{1, 10}});
    now_ += TAwaitingCreation::KEEP_MS;
    SnapshotArrives({{2, 20}});
    EXPECT_EQ(Held().Count(), 2u) << "just at the limit";
    now_ += 1;
    SnapshotArrives({{3, 30}});
    EXPECT_EQ(Held().Count(), 2u);
    EXPECT_FALSE(RecordWaitedFor(1));
    EXPECT_TRUE(RecordWaitedFor(2));
}

TEST_F(AwaitingCreation, AnEntityKeepsTheFirstSixtyFourEventsInArrivalOrder)
{
    const int32_t bound = static_cast<int32_t>(TAwaitingCreation::MAX_EVENTS_PER_ENTITY);
    std::vector<int32_t> firstOnes;
    for (int32_t number = 1; number <= bound; ++number) firstOnes.push_back(number);
    struct TEventsCase {
        const char* Name;
        int32_t Uid, Sent;
        std::vector<int32_t> Queued;
    };
    const std::vector<TEventsCase> cases = {
        {"one less than the bound", 7, bound - 1, std::vector<int32_t>(firstOnes.begin(), firstOnes.end() - 1)},
        {"as many as the bound", 8, bound, firstOnes},
        {"one more: the last is dropped", 9, bound + 1, firstOnes},
        {"twice as many", 10, 2 * bound, firstOnes},
    };
    // Each entity's events wait side by side with the others', each under its own bound.
    for (int32_t number = 1; number <= 2 * bound; ++number)
        for (const auto& row : cases)
            if (number <= row.Sent) EventArrives(row.Uid, number);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        Client().WorldEvents.clear();
        const int64_t before = Held().EventsDelivered;
        const auto entity = Made(row.Uid);
        EXPECT_EQ(QueuedFor(entity), row.Queued);
        EXPECT_EQ(Held().EventsDelivered - before, static_cast<int64_t>(row.Queued.size()));
    }
}

// A session that ends takes its news with it: the next server's entities of the same unique
// ids get none of it, whether the player goes to another server or the map changes.
TEST_F(AwaitingCreation, WhatWaitsIsDroppedOnConnectingElsewhereAndOnAMapChange)
{
    const TMapToChangeTo nextMap;
    const auto otherServer = std::make_shared<TGameInfo>();
    otherServer->Name = "Elsewhere";  // no address: the attempt ends before any datagram
    struct TEndCase {
        const char* Name;
        std::function<void()> End;
    };
    const std::vector<TEndCase> cases = {
        {"connecting to another server",
         [&] { EXPECT_EQ(Client().ConnectToServer(otherServer), TNetwork::CONNECT_FAILED); }},
        {"a map change", [&] { nextMap.ChangeTo(); }},
    };
    int32_t uid = 40;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        ++uid;
        SnapshotArrives({{uid, 77}});
        EventArrives(uid, 1);
        ASSERT_EQ(Held().Count(), 1u);
        client_.Act(row.End);
        EXPECT_EQ(Held().Count(), 0u);
        Client().WorldEvents.clear();
        const auto entity = Made(uid);
        EXPECT_EQ(HealthShown(entity), -1) << "the record of the session left";
        EXPECT_TRUE(Client().WorldEvents.empty()) << "the event of the session left";
    }
}

// The record that waited becomes the entity's state in the newest snapshot, found by the
// lookups interpolation makes, even in a snapshot looked into before, and it is carried
// forward like any record while later snapshots leave it out.
TEST_F(AwaitingCreation, AHeldRecordIsTheMadeEntitysStateInTheSnapshotsThatFollow)
{
    constexpr std::size_t KEPT = 3;
    GameEngine->_configFile->Game_MaxSnaps = static_cast<int32_t>(KEPT);
    const auto other = Made(1);
    SnapshotArrives({{1, 100}, {2, 55}});
    ASSERT_EQ(HealthShown(other), 100) << "the newest snapshot's lookup is built";
    const auto late = Made(2);
    EXPECT_EQ(HealthShown(late), 55);

    // Later snapshots list what changed; each one kept shows the record it had then.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> later = {
        {{1, 101}}, {{1, 102}}, {{2, 56}}, {{1, 103}}, {{1, 104}}, {{1, 105}}};
    std::deque<int32_t> expected{55};
    for (const auto& records : later) {
        now_ += 50;
        SnapshotArrives(records);
        int32_t health = expected.back();
        for (const auto& [uid, recorded] : records)
            if (uid == 2) health = recorded;
        expected.push_back(health);
        if (expected.size() > KEPT) expected.pop_front();
        std::vector<int32_t> shown;
        for (const auto& snapshot : Client().Snapshots) shown.push_back(HealthIn(late, snapshot));
        EXPECT_EQ(shown, std::vector<int32_t>(expected.begin(), expected.end()))
            << "after the snapshot with " << records.size() << " record(s) of health " << records[0].second;
    }
}

}  // namespace
