// A client's ping to the host and the host's clock, on the replaceable clock: how pongs pair
// with pings, which round trips the filter keeps, and the clock offset.
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/clock.h"
#include "support/net_machines.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Drives the ping bookkeeping of a bare network object without any connection: tests put send
// times straight into its queue, move now_ by hand and deliver hand-built pongs. Latency is
// therefore exact, being now_ at the pong minus the send time paired with it. The loopback test at
// the end uses a real session instead, to check when pings are sent.
class SessionPing : public testing::Test {
protected:
    SessionPing()
    {
        SetClockSource([this] { return now_; });
    }
    // The clock source holds this, so it must be removed before now_ is gone.
    ~SessionPing() override { SetClockSource(nullptr); }

    // A pong carrying the host's clock, arriving now.
    void Pong(int32_t hostTime)
    {
        auto pong = TPacket::Create(PACKET_PONG);
        pong->Stream->WriteInt(hostTime);
        // Writing left the position at the end; the reader needs it at the start.
        pong->Stream->Seek(0);
        network_.RecievePong(*pong);
    }
    // One ping answered after latency ms.
    void RoundTrip(int64_t latency)
    {
        network_.PingSendTimes.push_back(now_);
        now_ += latency;
        Pong(static_cast<int32_t>(now_));
    }

    int64_t now_ = 10000;
    TNetwork network_;
};

TEST_F(SessionPing, TheFilterKeepsTheRoundTripsNearTheMedian)
{
    // 20 lies 4 from the median and just stays, so the mean is (20 + 22 + 24) / 3 = 22.
    for (int64_t latency : {20, 22, 24, 200}) RoundTrip(latency);
    EXPECT_FLOAT_EQ(network_.Ping, 22.0f) << "median 24, bound about 4.116: 200 is left out";
    RoundTrip(30);
    EXPECT_EQ(network_.PingSamples.size(), 4u) << "the oldest goes";
    EXPECT_FLOAT_EQ(network_.PingSamples.front()->Latency, 22.0f);
}

TEST_F(SessionPing, APongPairsWithTheNewestOutstandingPing)
{
    network_.PingSendTimes = {1000, 1100};
    now_ = 1150;
    Pong(0);
    ASSERT_EQ(network_.PingSamples.size(), 1u);
    EXPECT_FLOAT_EQ(network_.PingSamples.back()->Latency, 50.0f);
    EXPECT_EQ(network_.PingSendTimes, (std::vector<int64_t>{1000}));
    network_.PingSendTimes.clear();
    Pong(0);
    EXPECT_EQ(network_.PingSamples.size(), 1u) << "a pong without a ping is ignored";
}

TEST_F(SessionPing, TheHostsClockIsTheOneThePongCarries)
{
    network_.PingSendTimes.push_back(2900);
    now_ = 3000;
    Pong(5000);
    // 5000 - 3000: the 100 ms round trip is not compensated for.
    EXPECT_EQ(network_.ServerClockOffset, 2000);
    now_ = 3500;
    EXPECT_EQ(network_.GetServerTime(), 5500);
}

TEST(SessionPingOverLoopback, AClientPingsOnceASecondWithAtMostAHundredOutstanding)
{
    int64_t now = 5000;
    SetClockSource([&] { return now; });
    {
        TTempDir temp;
        TLoopbackSession session(1);
        auto& client = session.Client(0);
        client.Update();
        EXPECT_EQ(client.Act([] { return CurrentNetwork().PingSendTimes.size(); }), 1u);
        now += 999;
        client.Update();
        EXPECT_EQ(client.Act([] { return CurrentNetwork().PingSendTimes.size(); }), 1u) << "not before a second passed";
        // 1001 ms since the first ping.
        now += 2;
        client.Update();
        EXPECT_EQ(client.Act([] { return CurrentNetwork().PingSendTimes.size(); }), 2u);
        // Calling SendPing directly bypasses the one-second wait in Update; 2 + 150 pings would
        // exceed the limit.
        for (int i = 0; i < 150; ++i) client.Act([] { CurrentNetwork().SendPing(); });
        EXPECT_EQ(client.Act([] { return CurrentNetwork().PingSendTimes.size(); }),
                  static_cast<std::size_t>(TNetwork::MAX_PING_QUEUE));
    }
    SetClockSource(nullptr);
}

}  // namespace
