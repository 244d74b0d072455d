// The session object: one per simulated machine, the host's snapshot schedule and who a
// broadcast reaches.
#include "engine/core/session_flags.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/clock.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The flags are globals that belong to whichever session is current. Act makes a machine's session
// current for the length of the call, so outside it the globals read 0 again.
TEST(NetworkSession, EachMachineHasItsOwnServerFlagAndGameRunning)
{
    TMachine host{"host"}, client{"client"};
    host.Session->SetIsServer(1);
    host.Session->SetGameRunning(1);
    client.Session->SetIsServer(0);
    EXPECT_EQ(ServerFlag, 0) << "not current: parked in the session";
    host.Act([] {
        EXPECT_EQ(ServerFlag, 1);
        EXPECT_EQ(GameRunning, 1);
        EXPECT_EQ(CurrentNetwork().IsServer(), 1);
    });
    client.Act([&] {
        EXPECT_EQ(ServerFlag, 0);
        EXPECT_EQ(GameRunning, 0);
        EXPECT_EQ(host.Session->IsServer(), 1);
        // Create adds to the current session's client list, here the client machine's. That is why
        // the host's list stays empty and the lookup outside Act finds nothing.
        TNetworkClient::Create()->_id = 3;
        EXPECT_EQ(TNetworkClient::FindByID(3), CurrentNetwork().ClientList.First());
    });
    EXPECT_EQ(host.Session->ClientList.Count(), 0u);
    EXPECT_EQ(TNetworkClient::FindByID(3), nullptr);
    EXPECT_EQ(ServerFlag, 0);
}

class NetworkSessionOverLoopback : public testing::Test {
protected:
    // The snapshot test's clock refers to a local variable of that test, so it must be removed
    // before anything reads the time again.
    void TearDown() override { SetClockSource(nullptr); }

    // Takes what each client has received.
    void Collect()
    {
        for (std::size_t i = 0; i < session_.Clients.size(); ++i) {
            session_.Clients[i]->Act([&] {
                CurrentNetwork().Stream->Update(0);
                while (auto packet = CurrentNetwork().Stream->PopPacket()) received_[i].push_back(packet->ID);
            });
        }
    }

    TLoopbackSession session_{3};
    // Three empty lists, one for each client: an int does not convert implicitly to a list, so the
    // braces choose the size constructor.
    std::vector<std::vector<int>> received_{3};
};

TEST_F(NetworkSessionOverLoopback, ABroadcastReachesTheClientsItNames)
{
    constexpr int LAST = 10;
    session_.Host.Act([] {
        auto& clients = CurrentNetwork().ClientList;
        // The first argument names one client, or all with -1; the second leaves one out. So 8
        // reaches only the second client and 9 misses the first.
        TPacket::Create(7)->Broadcast(-1, nullptr, 1, 0);
        TPacket::Create(8)->Broadcast(1, nullptr, 1, 0);
        TPacket::Create(9)->Broadcast(-1, clients.First().get(), 1, 0);
        // Packets to one peer on one channel arrive in order: after this one, nothing is missing.
        TPacket::Create(LAST)->Broadcast(-1, nullptr, 1, 0);
    });
    ASSERT_TRUE(PumpUntil([&] {
        Collect();
        // The check for an empty list must come first, as back() on one is undefined.
        return std::all_of(received_.begin(), received_.end(),
                           [](const auto& ids) { return !ids.empty() && ids.back() == LAST; });
    }));
    EXPECT_EQ(received_[0], (std::vector<int>{7, LAST}));
    EXPECT_EQ(received_[1], (std::vector<int>{7, 8, 9, LAST}));
    EXPECT_EQ(received_[2], (std::vector<int>{7, 9, LAST}));
}

// The next snapshot is due 50 ms after the pass that took the last one, not after the time it was
// due. A pass at 100400, due since 100100, therefore schedules 100450 and makes up none of the
// missed ones.
TEST_F(NetworkSessionOverLoopback, TheHostTakesOneSnapshotAPassAndNeverCatchesUp)
{
    int64_t now = 100000;
    SetClockSource([&] { return now; });
    TNetwork& host = *session_.Host.Session;
    // Moves the clock, runs one host pass and returns how many snapshots the host holds by then.
    auto updateAt = [&](int64_t time) {
        now = time;
        session_.Host.Update();
        return host.Snapshots.size();
    };
    EXPECT_EQ(updateAt(100000), 1u);
    EXPECT_EQ(host.NextSnapshotTime, 100050);
    EXPECT_EQ(updateAt(100049), 1u);
    EXPECT_EQ(updateAt(100050), 2u);
    EXPECT_EQ(host.NextSnapshotTime, 100100);
    EXPECT_EQ(updateAt(100400), 3u) << "300 ms behind: one snapshot";
    EXPECT_EQ(host.NextSnapshotTime, 100450);
    for (const auto& client : host.ClientList.ToVector()) EXPECT_EQ(client->_snapshotCount, 3);
}

}  // namespace
