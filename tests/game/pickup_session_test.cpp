// Pickups between a host and three clients over loopback ENet: a client's pickup events take,
// buy, bring back or remove nothing and reach nobody; one taking on the host reaches every
// client with each of its events once.
#include "engine/log_capture.h"
#include "net/packet_catalogue.h"
#include "pickup_test_support.h"
#include "support/net_machines.h"
#include "world_event_peers.h"

#include <cstring>
#include <tuple>
#include <utility>

namespace {

class PickupSessionTest : public PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        // The loopback machines decide who hosts.
        CurrentNetwork().SetIsServer(0);
    }
    static void Pump(TLoopbackSession& session)
    {
        for (int pass = 0; pass < 60; ++pass) {
            ENet_UpdateSockets();
            session.Host.Update();
        }
    }
    // The (event ID, entity id) of every world event the machine was sent since the last look.
    static std::vector<std::pair<int, int32_t>> EventsSeenBy(TMachine& machine)
    {
        std::vector<std::pair<int, int32_t>> seen;
        machine.Act([&] {
            CurrentNetwork().Stream->Update(0);
            while (auto packet = CurrentNetwork().Stream->PopPacket()) {
                if (packet->ID != PACKET_WORLD_EVENT) continue;
                const uint8_t* bytes = packet->Stream->Bank()->Buf();
                int32_t uid = 0;
                std::memcpy(&uid, bytes + 5, 4);
                seen.emplace_back(bytes[0], uid);
            }
        });
        return seen;
    }
};

TEST_F(PickupSessionTest, ClientsCannotTakeBuyOrMovePickupsAndOneTakingReachesEveryClientOnce)
{
    TLogCapture log;
    TLoopbackSession session(3);
    DefineWeapon("Shotgun", 1, "semi", 40, 16);
    // Named one by one: the clang the tests build with cannot capture structured bindings.
    const auto made = session.Host.Act([&] {
        auto avatar = PlayerAt(0, 400, 400);
        avatar->UniqueID = 50;
        auto onFloor = PickupAt<TShotgunPickup>(64, 64);
        onFloor->UniqueID = 60;
        auto forSale = PickupAt<TShotgunPickup>(400, 400);
        forSale->UniqueID = 61;
        forSale->_mounted = 1;
        return std::make_tuple(avatar, onFloor, forSale);
    });
    const auto player = std::get<0>(made);
    const auto floor = std::get<1>(made);
    const auto mounted = std::get<2>(made);
    session.Host.Act([&] { state_->_score = 5000; });

    std::vector<std::shared_ptr<TPacket>> forged;
    for (int32_t uid : {60, 61}) {
        forged.push_back(WorldEventPacket(0, uid, {0}));
        forged.push_back(WorldEventPacket(1, uid, {0}));
        forged.push_back(WorldEventPacket(2, uid, std::vector<uint8_t>(8, 0)));
        forged.push_back(WorldEventPacket(3, uid, {}));
        forged.push_back(WorldEventPacket(254, uid, {}));
    }
    session.Client(0).Act([&] {
        for (const auto& packet : forged) CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    Pump(session);
    EXPECT_FALSE(player->_weaponSlots[1]) << "nothing taken or bought";
    EXPECT_EQ(session.Host.Act([&] { return state_->_score; }), 5000) << "nothing charged";
    EXPECT_EQ(std::make_tuple(floor->_isSpawned, floor->X, floor->Disposed), std::make_tuple(1, 64.0f, 0));
    EXPECT_EQ(std::make_tuple(mounted->_isSpawned, mounted->Disposed), std::make_tuple(1, 0));
    for (int id : {1, 2}) EXPECT_TRUE(EventsSeenBy(session.Client(id)).empty()) << "nothing relayed to " << id;
    EXPECT_TRUE(log.HasLineWith("world event 1 for entity 60 from client 0 (client 0) refused"));

    EventsSeenBy(session.Client(0));
    session.Host.Act([&] {
        StandAt(*player, 64, 64);
        floor->Update();
        floor->Update();
    });
    Pump(session);
    Pump(session);
    EXPECT_EQ(player->GetAmmoForWeapon(*TWeapon::GetByName("Shotgun")), 16);
    const std::vector<std::pair<int, int32_t>> taking = {{1, 60}, {3, 60}, {3, 50}};
    for (int id : {0, 1, 2}) {
        auto seen = EventsSeenBy(session.Client(id));
        std::sort(seen.begin(), seen.end());
        auto expected = taking;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "client " << id;
    }
}

}  // namespace
