// The player's events between a host and two clients over loopback ENet: what client A sends
// for its own avatar reaches the host and B; what it forges changes nothing and reaches nobody.
#include "engine/log_capture.h"
#include "player_test_support.h"
#include "world_event_peers.h"

#include <cstring>

namespace {

// Plays client A by putting raw world event packets on its stream, then checks both avatars on the
// host and the events that arrive at client B. Each round sends, pumps the host and only then
// looks at the results, since nothing has been handled before the pump. The rounds build on one
// another: the health that survives the refused packets is what the accepted damage is taken from,
// and the kill comes last because it disposes of the avatar.
class PlayerSessionTest : public PlayerTest {
protected:
    static std::vector<uint8_t> FloatBytes(float value)
    {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    }
};

TEST_F(PlayerSessionTest, AClientMovesOnlyItsOwnAvatarAndCannotHealArmOrHurtAnother)
{
    TLogCapture log;
    TLoopbackSession session(2);
    DefineWeapon("Rifle", 3);
    auto a = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(0)); });
    auto b = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(1)); });
    // The packets below name their target by these numbers, so the host's avatars must carry them:
    // 50 is A's, 51 is B's.
    a->UniqueID = 50;
    b->UniqueID = 51;
    a->_health = b->_health = 60;
    a->_armour = b->_armour = 0;

    const std::vector<uint8_t> noWeapon = {0xFF, 0xFF, 0xFF, 0xFF, 0};
    std::vector<uint8_t> damage = FloatBytes(10);
    for (int i = 0; i < 2; ++i) damage.insert(damage.end(), {0, 0, 0, 0});
    damage.insert(damage.end(), noWeapon.begin(), noWeapon.end());
    std::vector<uint8_t> negative = FloatBytes(-50);
    // Skips the four bytes of the 10, so this payload differs from the damage one in its amount
    // alone.
    negative.insert(negative.end(), damage.begin() + 4, damage.end());
    std::vector<uint8_t> kill = FloatBytes(-1);
    kill.insert(kill.end(), {0, 0xFF, 0xFF, 0xFF, 0xFF});

    // The rows for 50 target A's own avatar, so owning the entity is not enough to have an event
    // accepted. The three rows for 51 target B.
    const std::vector<std::shared_ptr<TPacket>> forged = {
        WorldEventPacket(7, 50, FloatBytes(100)),
        WorldEventPacket(15, 50, FloatBytes(100)),
        WorldEventPacket(3, 50, {5, 'R', 'i', 'f', 'l', 'e', 0}),
        WorldEventPacket(4, 50, {1, 'x', 0}),
        WorldEventPacket(9, 50, {0xFF, 0, 0, 0, 0}),
        WorldEventPacket(14, 50, {5, 'T', 'B', 'u', 'f', 'f', 0xE8, 3, 0, 0, 0, 0, 0, 0}),
        WorldEventPacket(6, 51, damage),
        WorldEventPacket(8, 51, kill),
        WorldEventPacket(254, 51, {}),
        WorldEventPacket(6, 50, negative),
        WorldEventPacket(1, 50, {9}),
        WorldEventPacket(10, 50, {7}),
    };
    session.Client(0).Act([&] {
        for (const auto& packet : forged) CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    PumpHost(session);
    EXPECT_FLOAT_EQ(a->_health, 60) << "no healing, no negative damage";
    EXPECT_FLOAT_EQ(a->_armour, 0) << "no armour";
    // Slot 3 is where the Rifle was defined to go, so a granted one would show here.
    EXPECT_FALSE(a->_weaponSlots[3]) << "no weapon";
    EXPECT_FALSE(a->_buff) << "no buff";
    EXPECT_EQ(a->_direction, 3);
    EXPECT_FLOAT_EQ(b->_health, 60) << "B is not hurt";
    EXPECT_EQ(b->_dead, 0);
    EXPECT_EQ(b->Disposed, 0);
    EXPECT_TRUE(WorldEventsSeenBy(session.Client(1)).empty()) << "nothing forged was relayed";
    EXPECT_TRUE(log.HasLineWith("world event 7 for entity 50 from client 0 (client 0) refused"));

    // Event 1 was refused above with 9 and passes here with 6, and event 6 passes with 10 where
    // -50 did not: 60 - 10 leaves 50.
    session.Client(0).Act([&] {
        for (const auto& packet : {WorldEventPacket(1, 50, {6}), WorldEventPacket(2, 50, {}), WorldEventPacket(6, 50, damage)})
            CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    PumpHost(session);
    EXPECT_FLOAT_EQ(a->_health, 50) << "A's own damage is the host's to apply";
    EXPECT_EQ(a->_direction, 6);
    EXPECT_EQ(WorldEventsSeenBy(session.Client(1)), (std::vector<int>{1, 2, 6})) << "A's own events reach B";

    session.Client(0).Act([&] { CurrentNetwork().Stream->SendPacket(*WorldEventPacket(8, 50, kill), 1, 2); });
    PumpHost(session);
    EXPECT_EQ(a->_dead, 1);
    // B's list holds just what came since the last look, so 1, 2 and 6 are not in it again.
    EXPECT_EQ(WorldEventsSeenBy(session.Client(1)), (std::vector<int>{8, 2, 254})) << "the kill, the host's stop and disposal";
}

}  // namespace
