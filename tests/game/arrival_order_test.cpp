// One networked entity as a client meets it whatever order its news arrives in: ENet keeps
// each channel in order but not the three among themselves, so the creation (channel 0), the
// snapshots (channel 1) and the world events with the disposal (channel 2) can come in any
// interleaving. A host over loopback ENet makes a trigger, sends two snapshots (the second with
// the trigger hidden), fires it (event 10, which no snapshot field carries) and, in half the
// table, disposes it; every interleaving of those packets then goes through the client's own
// receive path, followed by the snapshots a client gets next, and the client must end with
// the host's world each time: the trigger hidden and fired once, or gone without a ghost.
#include "game/objects/trigger.h"
#include "game_test_support.h"
#include "net/aux_socket_stream.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "support/net_machines.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace {

std::shared_ptr<TPacket> CopyOf(const TPacket& packet)
{
    auto copy = TPacket::Create(packet.ID);
    copy->Stream->WriteBytes(packet.Data->Buf(), static_cast<int64_t>(packet.Data->Size()));
    copy->Stream->Seek(0);
    return copy;
}

using TChannelRun = std::vector<std::shared_ptr<TPacket>>;

// Every interleaving of the runs that keeps each run's own order.
void Interleavings(std::vector<TChannelRun> runs, TChannelRun& sofar, const std::function<void(const TChannelRun&)>& visit)
{
    bool anyLeft = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].empty()) continue;
        anyLeft = true;
        auto rest = runs;
        sofar.push_back(rest[i].front());
        rest[i].erase(rest[i].begin());
        Interleavings(rest, sofar, visit);
        sofar.pop_back();
    }
    if (!anyLeft) visit(sofar);
}

std::vector<Ref<TTrigger>> TriggersHere()
{
    std::vector<Ref<TTrigger>> found;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (auto trigger = std::dynamic_pointer_cast<TTrigger>(entity); trigger && !trigger->Disposed) found.push_back(trigger);
    });
    return found;
}

class ArrivalOrderTest : public GameTest {
protected:
    // The host's packets to its client, named by what they carry, in the order it sent them.
    struct THostNews {
        std::shared_ptr<TPacket> Creation, FirstSnapshot, HiddenSnapshot, Fired, Disposal;
        std::vector<std::shared_ptr<TPacket>> Later;  // the snapshots after all that
        int32_t UID = 0;
    };

    // The host makes the trigger and does to it what the table shows the client.
    void HostSends(TLoopbackSession& session, bool dispose, THostNews& news)
    {
        TMachine& host = session.Host;
        const auto snapshot = [&] {
            now_ += 100;
            host.Update();
        };
        host.Act([&] {
            auto trigger = NewEntity<TTrigger>();
            trigger->_remote = TTrigger::REMOTE_BOTH;
            trigger->Visible = 1;
            trigger->CreateOnClients(-1);
            news.UID = trigger->UniqueID;
            snapshot();
            trigger->Visible = 0;
            snapshot();
            trigger->InvokeTrigger();
            if (dispose) trigger->Dispose();
            snapshot();
            snapshot();
            // The host applied its own events with those snapshots.
            EXPECT_EQ(trigger->_triggerCount, 1);
            if (!dispose) DisposeQuietly(trigger);
        });
        std::deque<std::shared_ptr<TPacket>> arrived;
        const std::size_t expected = dispose ? 7 : 6;
        session.Client(0).Act([&] {
            const auto stream = CurrentNetwork().Stream;
            PumpUntil([&] {
                stream->Update(0);
                while (auto packet = stream->PopPacket()) arrived.push_back(packet);
                return arrived.size() >= expected;
            });
        });
        const auto count = [&](int id) { return std::count_if(arrived.begin(), arrived.end(), [&](const auto& p) { return p->ID == id; }); };
        ASSERT_EQ(count(PACKET_CREATE_OBJECT), 1);
        ASSERT_EQ(count(PACKET_WORLD_STATE), 4);
        ASSERT_EQ(count(PACKET_WORLD_EVENT), dispose ? 2 : 1);
        // Each channel in the order it was sent.
        const auto next = [&](int id) {
            const auto it = std::find_if(arrived.begin(), arrived.end(), [&](const auto& p) { return p->ID == id; });
            auto packet = *it;
            arrived.erase(it);
            return packet;
        };
        news.Creation = next(PACKET_CREATE_OBJECT);
        news.FirstSnapshot = next(PACKET_WORLD_STATE);
        news.HiddenSnapshot = next(PACKET_WORLD_STATE);
        news.Fired = next(PACKET_WORLD_EVENT);
        if (dispose) news.Disposal = next(PACKET_WORLD_EVENT);
        while (!arrived.empty()) news.Later.push_back(next(PACKET_WORLD_STATE));
    }

    // The client takes the packets in this order, one a pass, then the later snapshots, as its
    // session does; what it shows of the trigger is the state interpolation applies.
    static void ClientReceives(TMachine& client, const TChannelRun& order, const TChannelRun& later)
    {
        client.Act([&] {
            TNetwork& network = CurrentNetwork();
            TChannelRun all = order;
            all.insert(all.end(), later.begin(), later.end());
            for (const auto& packet : all) {
                network.Stream->_recieveList.push_back(CopyOf(*packet));
                network.Update();
                for (const auto& trigger : TriggersHere()) trigger->UpdateNetworkState();
            }
            network.CalcTimes();
            for (const auto& trigger : TriggersHere()) trigger->UpdateNetworkState();
        });
    }

    static void ForgetClientWorld(TMachine& client)
    {
        client.Act([] {
            TNetwork& network = CurrentNetwork();
            network.ForgetSnapshotsAndEvents();
            // Joined: the game state came.
            network.SyncStateReceived = 1;
        });
        for (const auto& trigger : TriggersHere()) DisposeQuietly(trigger);
    }

    static std::string Named(const TChannelRun& order, const THostNews& news)
    {
        std::string names;
        for (const auto& packet : order) {
            names += packet == news.Creation         ? "creation "
                     : packet == news.FirstSnapshot  ? "snapshot "
                     : packet == news.HiddenSnapshot ? "hidden "
                     : packet == news.Fired          ? "fired "
                                                     : "disposal ";
        }
        return names;
    }
};

TEST_F(ArrivalOrderTest, EveryInterleavingOfTheChannelsEndsWithTheHostsWorld)
{
    for (const bool dispose : {false, true}) {
        TLoopbackSession session(1);
        THostNews news;
        ASSERT_NO_FATAL_FAILURE(HostSends(session, dispose, news));
        ASSERT_TRUE(TriggersHere().empty()) << "only the client's copies from here on";
        const TChannelRun events = dispose ? TChannelRun{news.Fired, news.Disposal} : TChannelRun{news.Fired};
        const std::vector<TChannelRun> runs{{news.Creation}, {news.FirstSnapshot, news.HiddenSnapshot}, events};
        TChannelRun sofar;
        int orders = 0;
        Interleavings(runs, sofar, [&](const TChannelRun& order) {
            ++orders;
            ForgetClientWorld(session.Client(0));
            ClientReceives(session.Client(0), order, news.Later);
            const auto shown = TriggersHere();
            const std::string row = Named(order, news);
            if (dispose) {
                EXPECT_TRUE(shown.empty()) << row << ": the disposed trigger stays as a ghost";
            } else {
                ASSERT_EQ(shown.size(), 1u) << row;
                EXPECT_EQ(shown[0]->UniqueID, news.UID) << row;
                EXPECT_EQ(shown[0]->Visible, 0) << row << ": the hidden record was lost";
                EXPECT_EQ(shown[0]->_triggerCount, 1) << row << ": the firing was lost";
            }
            if (!dispose)
                session.Client(0).Act([&] {
                    EXPECT_EQ(CurrentNetwork().AwaitingCreation.Count(), 0u) << row << ": nothing waits any more";
                });
        });
        EXPECT_EQ(orders, dispose ? 30 : 12);
        ForgetClientWorld(session.Client(0));
    }
}

}  // namespace
