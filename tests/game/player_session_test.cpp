// The player's events between a host and two clients over loopback ENet: what client A sends
// for its own avatar reaches the host and B; what it forges changes nothing and reaches nobody.
#include "engine/log_capture.h"
#include "net/packet_catalogue.h"
#include "player_test_support.h"
#include "support/net_machines.h"

#include <cstring>

namespace {

class PlayerSessionTest : public PlayerTest {
protected:
    // The payload of a packet 17 for the entity with that id, as a peer would write it.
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
    static std::vector<uint8_t> FloatBytes(float value)
    {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    }
    static void Pump(TLoopbackSession& session)
    {
        for (int pass = 0; pass < 60; ++pass) {
            ENet_UpdateSockets();
            session.Host.Update();
        }
    }
    // The world events B has been sent since the last look.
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

TEST_F(PlayerSessionTest, AClientMovesOnlyItsOwnAvatarAndCannotHealArmOrHurtAnother)
{
    TLogCapture log;
    TLoopbackSession session(2);
    DefineWeapon("Rifle", 3);
    auto a = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(0)); });
    auto b = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(1)); });
    a->UniqueID = 50;
    b->UniqueID = 51;
    a->_health = b->_health = 60;
    a->_armour = b->_armour = 0;

    const std::vector<uint8_t> noWeapon = {0xFF, 0xFF, 0xFF, 0xFF, 0};
    std::vector<uint8_t> damage = FloatBytes(10);
    for (int i = 0; i < 2; ++i) damage.insert(damage.end(), {0, 0, 0, 0});
    damage.insert(damage.end(), noWeapon.begin(), noWeapon.end());
    std::vector<uint8_t> negative = FloatBytes(-50);
    negative.insert(negative.end(), damage.begin() + 4, damage.end());
    std::vector<uint8_t> kill = FloatBytes(-1);
    kill.insert(kill.end(), {0, 0xFF, 0xFF, 0xFF, 0xFF});

    const std::vector<std::shared_ptr<TPacket>> forged = {
        EventPacket(7, 50, FloatBytes(100)),
        EventPacket(15, 50, FloatBytes(100)),
        EventPacket(3, 50, {5, 'R', 'i', 'f', 'l', 'e', 0}),
        EventPacket(4, 50, {1, 'x', 0}),
        EventPacket(9, 50, {0xFF, 0, 0, 0, 0}),
        EventPacket(14, 50, {5, 'T', 'B', 'u', 'f', 'f', 0xE8, 3, 0, 0, 0, 0, 0, 0}),
        EventPacket(6, 51, damage),
        EventPacket(8, 51, kill),
        EventPacket(254, 51, {}),
        EventPacket(6, 50, negative),
        EventPacket(1, 50, {9}),
        EventPacket(10, 50, {7}),
    };
    session.Client(0).Act([&] {
        for (const auto& packet : forged) CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    Pump(session);
    EXPECT_FLOAT_EQ(a->_health, 60) << "no healing, no negative damage";
    EXPECT_FLOAT_EQ(a->_armour, 0) << "no armour";
    EXPECT_FALSE(a->_weaponSlots[3]) << "no weapon";
    EXPECT_FALSE(a->_buff) << "no buff";
    EXPECT_EQ(a->_direction, 3);
    EXPECT_FLOAT_EQ(b->_health, 60) << "B is not hurt";
    EXPECT_EQ(b->_dead, 0);
    EXPECT_EQ(b->Disposed, 0);
    EXPECT_TRUE(EventsSeenBy(session.Client(1)).empty()) << "nothing forged was relayed";
    EXPECT_TRUE(log.HasLineWith("world event 7 for entity 50 from client 0 (client 0) refused"));

    session.Client(0).Act([&] {
        for (const auto& packet : {EventPacket(1, 50, {6}), EventPacket(2, 50, {}), EventPacket(6, 50, damage)})
            CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    Pump(session);
    EXPECT_FLOAT_EQ(a->_health, 50) << "A's own damage is the host's to apply";
    EXPECT_EQ(a->_direction, 6);
    EXPECT_EQ(EventsSeenBy(session.Client(1)), (std::vector<int>{1, 2, 6})) << "A's own events reach B";

    session.Client(0).Act([&] { CurrentNetwork().Stream->SendPacket(*EventPacket(8, 50, kill), 1, 2); });
    Pump(session);
    EXPECT_EQ(a->_dead, 1);
    EXPECT_EQ(EventsSeenBy(session.Client(1)), (std::vector<int>{8, 2, 254})) << "the kill, the host's stop and disposal";
}

}  // namespace
