// Hole punches and the host's keep-alive datagram, sent from the session's own ENet socket to
// a plain UDP socket on loopback, timed by the replaceable clock.
#include "engine/game_ini_file.h"
#include "net/enet_socket.h"
#include "net/hole_punch.h"
#include "net/network.h"
#include "net/udp_socket.h"
#include "platform/clock.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

namespace {

// Sends hole punches and keep-alive datagrams from a simulated machine and collects what reaches a
// loopback receiver, each with the clock time it was read at. Work on the network runs inside
// machine_.Act, so that it uses that machine's own state. RunUntil then moves the shared now_ on,
// polls the sockets and drains the receiver at each step, so a recorded time is accurate to one
// step.
class HolePunch : public testing::Test {
protected:
    void SetUp() override
    {
        SetClockSource([this] { return now_; });
        receiver_ = TUdpSocket::Bind("127.0.0.1", 0);
        ASSERT_TRUE(receiver_);
        machine_.Act([] {
            CurrentNetwork().Socket = ENet_CreateTCPSocket(0, 0);
            ENet_PreAllocSocket(CurrentNetwork().Socket, 0);
        });
    }
    void TearDown() override
    {
        machine_.Act([] {
            // Closing the socket is not enough: the joining test leaves two punches in the list
            // that never ran to their end.
            CurrentNetwork().Close();
            CurrentNetwork().Punches.clear();
        });
        // The clock source captures this, so it has to go before the fixture is destroyed.
        SetClockSource(nullptr);
    }

    // Steps the clock to end in steps of step ms, polling as the main loop does.
    void RunUntil(int64_t end, int64_t step = 10)
    {
        // The clock moves before the poll, so the last poll happens at end, or up to one step past
        // it when step does not divide the distance.
        while (now_ < end) {
            now_ += step;
            machine_.Act([] { ENet_UpdateSockets(); });
            Receive();
        }
    }
    // Loopback hands a datagram over within the send.
    void Receive()
    {
        while (auto datagram = receiver_->Receive()) received_.push_back({now_, datagram->Bytes});
    }

    struct TArrival {
        int64_t At;
        std::string Bytes;
    };
    int64_t now_ = 20000;
    std::shared_ptr<TUdpSocket> receiver_;
    std::vector<TArrival> received_;
    TMachine machine_{"punching"};
};

TEST_F(HolePunch, SendsTheMarkerEvery200MsForThreeSecondsThenLeaves)
{
    const int64_t start = now_;
    const auto punch = machine_.Act([&] { return THolePunch::Create(LOOPBACK_ADDRESS, receiver_->LocalPort()); });
    RunUntil(start + 199, 1);
    EXPECT_TRUE(received_.empty()) << "nothing before 200 ms";

    // The clock jumps ahead without a poll to test both sides of the 3000 ms limit, then goes back
    // to 199, so the sending run below misses nothing.
    now_ = start + 2999;
    EXPECT_EQ(punch->IsOpen(), 0);
    now_ = start + 3000;
    EXPECT_EQ(punch->IsOpen(), 1);
    now_ = start + 199;

    RunUntil(start + 3500);
    // One datagram each 200 ms, with none at 3000, makes 14; the range leaves room for the 10 ms
    // steps.
    ASSERT_GE(received_.size(), 13u);
    EXPECT_LE(received_.size(), 15u);
    for (const auto& arrival : received_) {
        EXPECT_EQ(arrival.Bytes, "DV-UDP-PUNCH-THROUGH");
        EXPECT_EQ(arrival.Bytes.size(), 20u);
        EXPECT_LT(arrival.At, start + 3000) << "none once it is open";
    }
    EXPECT_TRUE(machine_.Act([] { return CurrentNetwork().Punches.empty(); }));
}

TEST_F(HolePunch, WithoutASocketNothingIsSentAndThePunchStillEnds)
{
    machine_.Act([] { CurrentNetwork().Close(); });
    machine_.Act([&] { THolePunch::Create(LOOPBACK_ADDRESS, receiver_->LocalPort()); });
    RunUntil(now_ + 3100);
    EXPECT_TRUE(received_.empty());
    EXPECT_TRUE(machine_.Act([] { return CurrentNetwork().Punches.empty(); }));
}

TEST_F(HolePunch, AJoiningClientsPunchIsTheOneItWaitsFor)
{
    machine_.Act([&] {
        StartHolePunch(LOOPBACK_ADDRESS, 4000);
        EXPECT_EQ(CurrentNetwork().PendingPunch, CurrentNetwork().Punches.back());
        CurrentNetwork().SetIsServer(1);
        StartHolePunch(LOOPBACK_ADDRESS, 4001);
        // The second punch joins the list but must not replace the pending one, so the port stays
        // 4000.
        EXPECT_EQ(CurrentNetwork().PendingPunch->Port, 4000) << "a host's punch runs by itself";
        EXPECT_EQ(CurrentNetwork().Punches.size(), 2u);
    });
}

TEST_F(HolePunch, AHostKeepsItsMappingOpenOnlyWhenAKeepAliveHostIsSet)
{
    TGameINIFile& config = NetworkConfig();
    // The configuration is reached by reference and outlives this test, so a copy is kept and put
    // back at the end.
    const TGameINIFile saved = config;
    // The keep-alive goes to the configured host at the game port, so that port must be the
    // receiver's.
    config.Game_Port = receiver_->LocalPort();
    machine_.Act([] { CurrentNetwork().SetIsServer(1); });
    RunUntil(now_ + 12000, 100);
    EXPECT_TRUE(received_.empty()) << "no keep-alive host by default";

    config.Game_ListenPacketHost = "127.0.0.1";
    const int64_t start = now_;
    // The last one went out long ago: the next goes at once.
    machine_.Act([&] { CurrentNetwork().NextListenPacketTime = start - 2 * TNetwork::LISTEN_PACKET_INTERVAL; });
    RunUntil(start + 12000, 100);
    ASSERT_EQ(received_.size(), 3u);
    for (const auto& arrival : received_) EXPECT_EQ(arrival.Bytes, "UDPPunchthrough");
    // Strictly greater: the next datagram leaves only on a step after the whole interval has
    // passed.
    EXPECT_GT(received_[1].At - received_[0].At, TNetwork::LISTEN_PACKET_INTERVAL);
    config = saved;
}

}  // namespace
