// Map objects between a host and two clients over loopback ENet: the host's "Both" trigger and
// its uses reach every client; a client's own trigger (10) and use (0) events are the host's
// to send, so they change nothing and reach nobody.
#include "engine/log_capture.h"
#include "game/objects/door.h"
#include "game/objects/spawn_chamber.h"
#include "game/objects/trigger.h"
#include "player_test_support.h"
#include "world_event_peers.h"

namespace {

// Puts a host and its clients in one process and checks that the host alone decides what happens
// to map objects. Code passed to Act runs as the chosen peer, so objects are made, updated and
// used there on the host's side. PumpHost has to run after each action and before the checks,
// which read the host's objects and what each client received.
class ObjectsSessionTest : public PlayerTest {};

TEST_F(ObjectsSessionTest, TheHostsTriggerAndUseReachEveryClientAndAClientsCopiesAreDropped)
{
    TLogCapture log;
    TLoopbackSession session(2);
    auto trigger = session.Host.Act([&] {
        auto made = NewEntity<TTrigger>();
        made->UniqueID = 70;
        made->_remote = TTrigger::REMOTE_BOTH;
        made->_direction = TTrigger::ANY_DIRECTION;
        made->CollisionBoxWidth = made->CollisionBoxHeight = 64;
        return made;
    });
    auto door = session.Host.Act([&] {
        auto made = NewEntity<TDoor>();
        made->UniqueID = 71;
        // Starts locked so that a toggle shows: an accepted use turns 1 into 0, which the forged
        // use must not do and the host's own use later must.
        made->_locked = 1;
        made->_toggleable = 1;
        return made;
    });
    auto avatar = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(0)); });
    avatar->UniqueID = 72;
    avatar->CollisionBoxWidth = avatar->CollisionBoxHeight = 16;

    // Forged by client 0: a trigger firing and a use of the door in its own name.
    session.Client(0).Act([&] {
        // The packets go straight into the client's stream, past the trigger and door code, so the
        // refusal has to come from the host.
        for (const auto& packet : {WorldEventPacket(TTrigger::WORLD_EVENT_ID_TRIGGER, 70, {}),
                                   WorldEventPacket(TInteractiveEntity::WORLD_EVENT_ID_INTERACT, 71, {0})})
            CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    PumpHost(session);
    EXPECT_EQ(trigger->_triggerCount, 0);
    EXPECT_EQ(door->_locked, 1);
    EXPECT_TRUE(WorldEventsSeenBy(session.Client(1)).empty()) << "nothing forged was relayed";
    // These lines prove that both packets arrived. Without them the unchanged values above would
    // also pass if nothing had been delivered.
    EXPECT_TRUE(log.HasLineWith("world event 10 for entity 70 from client 0 (client 0) refused"));
    EXPECT_TRUE(log.HasLineWith("world event 0 for entity 71 from client 0 (client 0) refused"));

    // The host's own: the player walks into the trigger, then toggles the door.
    session.Host.Act([&] {
        trigger->Update();
        CurrentNetwork().ApplyWorldEvents();
    });
    PumpHost(session);
    EXPECT_EQ(trigger->_triggerCount, 1) << "once on the host";
    EXPECT_EQ(WorldEventsSeenBy(session.Client(1)), std::vector<int>{TTrigger::WORLD_EVENT_ID_TRIGGER});
    EXPECT_EQ(WorldEventsSeenBy(session.Client(0)), std::vector<int>{TTrigger::WORLD_EVENT_ID_TRIGGER});

    session.Host.Act([&] {
        door->InvokeInteract(avatar);
        CurrentNetwork().ApplyWorldEvents();
    });
    PumpHost(session);
    EXPECT_EQ(door->_locked, 0);
    // Just the use is listed, not the trigger from before, because reading a client's events also
    // takes them off its list.
    EXPECT_EQ(WorldEventsSeenBy(session.Client(1)), std::vector<int>{TInteractiveEntity::WORLD_EVENT_ID_INTERACT});
}

TEST_F(ObjectsSessionTest, ABoughtRespawnAtTheChamberIsAnnouncedToEveryClient)
{
    TLogCapture log;
    TLoopbackSession session(2);
    auto buyer = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(0)); });
    const auto dead = session.Host.Act([&] { return TNetworkClient::FindByID(1); });
    // Has to be set before the chamber's Update, which picks the dead client. The assertion below
    // ends the test if it picked somebody else or nobody.
    dead->_deadTimer = now_ - 60000;
    auto chamber = session.Host.Act([&] {
        auto made = NewEntity<TSpawnChamber>();
        made->UniqueID = 73;
        made->Update();
        return made;
    });
    state_->_score = 20000;
    ASSERT_EQ(chamber->_lastDeadClient.lock(), dead);
    session.Host.Act([&] { chamber->Interact(buyer); });
    PumpHost(session);
    EXPECT_TRUE(dead->_player) << "the host spawned the bought team mate";
    EXPECT_LT(state_->_score, 20000) << "and charged the falling price";
    EXPECT_TRUE(log.HasLineWith("Player 0 used spawn machine 73 to respawn players."));
    EXPECT_EQ(PacketsSeenBy(session.Client(0), PACKET_PLAYER_SPAWN).size(), 1u);
    // The client whose own player came back also gets the announcement exactly once.
    EXPECT_EQ(PacketsSeenBy(session.Client(1), PACKET_PLAYER_SPAWN).size(), 1u);
}

}  // namespace
