// Vending between a host and two clients over loopback ENet: a client's own purchase is paid
// on the host from the shared score; one in another participant's name is dropped.
#include "engine/log_capture.h"
#include "game/objects/vending_machine.h"
#include "player_test_support.h"
#include "world_event_peers.h"

namespace {

class VendingSessionTest : public PlayerTest {};

TEST_F(VendingSessionTest, AClientsVendIsPaidOnTheHostAndOneForAnotherIsDropped)
{
    TLogCapture log;
    TLoopbackSession session(2);
    auto soda = session.Host.Act([&] {
        auto made = NewEntity<TSodaVendingMachine>();
        made->UniqueID = 80;
        return made;
    });
    auto buyer = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(1)); });
    buyer->UniqueID = 81;
    session.Host.Act([&] { GiveAvatar(TNetworkClient::FindByID(0))->UniqueID = 82; });
    buyer->_maxHealth = 200;
    buyer->_health = 50;
    state_->_score = 3000;

    // Client 0 buys the dearest soda for client 1.
    session.Client(0).Act([&] {
        CurrentNetwork().Stream->SendPacket(*WorldEventPacket(TVendingMachine::WORLD_EVENT_ID_VEND, 80, {3, 1}), 1, 2);
    });
    PumpHost(session);
    EXPECT_EQ(state_->_score, 3000);
    EXPECT_EQ(buyer->_health, 50);
    EXPECT_TRUE(WorldEventsSeenBy(session.Client(1)).empty()) << "nothing forged was relayed";

    // Client 1 buys it for itself, as its panel does.
    session.Client(1).Act([&] { soda->InvokeVendItem(3); });
    PumpHost(session);
    EXPECT_EQ(state_->_score, 500) << "paid on the host";
    EXPECT_EQ(buyer->_health, 150);

    // Once more: the score left no longer covers it.
    session.Client(1).Act([&] { soda->InvokeVendItem(3); });
    PumpHost(session);
    EXPECT_EQ(state_->_score, 500);
    EXPECT_EQ(buyer->_health, 150);
    // The log is read last: reading it closes it.
    EXPECT_TRUE(log.HasLineWith("world event 10 for entity 80 from client 0 (client 0) refused"));
    EXPECT_TRUE(log.HasLineWith("Player 1 bought soda 3 from machine 80"));
}

}  // namespace
