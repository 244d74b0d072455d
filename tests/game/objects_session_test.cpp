// Map objects between a host and two clients over loopback ENet: the host's "Both" trigger and
// its uses reach every client; a client's own trigger (10) and use (0) events are the host's
// to send, so they change nothing and reach nobody.
#include "engine/log_capture.h"
#include "game/objects/door.h"
#include "game/objects/trigger.h"
#include "net/packet_catalogue.h"
#include "player_test_support.h"
#include "support/net_machines.h"

namespace {

class ObjectsSessionTest : public PlayerTest {
protected:
    static std::shared_ptr<TPacket> EventPacket(int32_t id, int32_t uid, const std::vector<uint8_t>& payload)
    {
        auto packet = TPacket::Create(PACKET_WORLD_EVENT);
        TStream& out = *packet->Stream;
        out.WriteByte(static_cast<uint8_t>(id));
        out.WriteInt(0);
        out.WriteInt(uid);
        out.WriteShort(static_cast<uint16_t>(payload.size()));
        out.WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        return packet;
    }
    static void Pump(TLoopbackSession& session)
    {
        for (int pass = 0; pass < 60; ++pass) {
            ENet_UpdateSockets();
            session.Host.Update();
        }
    }
    static std::vector<int> EventsSeenBy(TMachine& machine)
    {
        std::vector<int> ids;
        machine.Act([&] {
            CurrentNetwork().Stream->Update(0);
            while (auto packet = CurrentNetwork().Stream->PopPacket())
                if (packet->ID == PACKET_WORLD_EVENT) ids.push_back(packet->Stream->Bank()->Buf()[0]);
        });
        return ids;
    }
};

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
        made->_locked = 1;
        made->_toggleable = 1;
        return made;
    });
    auto avatar = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(0)); });
    avatar->UniqueID = 72;
    avatar->CollisionBoxWidth = avatar->CollisionBoxHeight = 16;

    // Forged by client 0: a trigger firing and a use of the door in its own name.
    session.Client(0).Act([&] {
        for (const auto& packet : {EventPacket(TTrigger::WORLD_EVENT_ID_TRIGGER, 70, {}),
                                   EventPacket(TInteractiveEntity::WORLD_EVENT_ID_INTERACT, 71, {0})})
            CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    Pump(session);
    EXPECT_EQ(trigger->_triggerCount, 0);
    EXPECT_EQ(door->_locked, 1);
    EXPECT_TRUE(EventsSeenBy(session.Client(1)).empty()) << "nothing forged was relayed";
    EXPECT_TRUE(log.HasLineWith("world event 10 for entity 70 from client 0 (client 0) refused"));
    EXPECT_TRUE(log.HasLineWith("world event 0 for entity 71 from client 0 (client 0) refused"));

    // The host's own: the player walks into the trigger, then toggles the door.
    session.Host.Act([&] {
        trigger->Update();
        CurrentNetwork().ApplyWorldEvents();
    });
    Pump(session);
    EXPECT_EQ(trigger->_triggerCount, 1) << "once on the host";
    EXPECT_EQ(EventsSeenBy(session.Client(1)), std::vector<int>{TTrigger::WORLD_EVENT_ID_TRIGGER});
    EXPECT_EQ(EventsSeenBy(session.Client(0)), std::vector<int>{TTrigger::WORLD_EVENT_ID_TRIGGER});

    session.Host.Act([&] {
        door->InvokeInteract(avatar);
        CurrentNetwork().ApplyWorldEvents();
    });
    Pump(session);
    EXPECT_EQ(door->_locked, 0);
    EXPECT_EQ(EventsSeenBy(session.Client(1)), std::vector<int>{TInteractiveEntity::WORLD_EVENT_ID_INTERACT});
}

}  // namespace
