// A map change on a host's connection to a client, over loopback ENet whose client drops the
// datagrams that reach it while it is made deaf, as a lossy network drops them: ENet sends a
// lost reliable packet again later while packets of other channels go on, so without care the
// client reads the change before a snapshot of the map it leaves, or a snapshot of the next map
// before the change. The change waits for what went before on channels 1 and 2, and those
// channels wait for the change; snapshots of a map left before they could go never go.
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <string>
#include <vector>

namespace {

bool clientDeaf = false;

// The client's ENet host takes no datagram while it is deaf.
int DropWhileDeaf(ENetHost*, ENetEvent*) { return clientDeaf ? 1 : 0; }

class MapChangeOrder : public testing::Test {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<TLoopbackSession>(1);
        session_->Client(0).Act([] { CurrentNetwork().Socket->_enetHost->intercept = DropWhileDeaf; });
        toClient_ = session_->Host.Act([] { return CurrentNetwork().ClientList.First()->_stream; });
    }
    void TearDown() override
    {
        clientDeaf = false;
        session_.reset();
    }

    // The host sends a packet to the client, tagged with its name in the payload.
    void Send(int id, const std::string& name)
    {
        session_->Host.Act([&] {
            auto packet = TPacket::Create(id);
            packet->Stream->WriteString(name);
            toClient_->SendPacket(*packet, 1, PacketChannel(id));
            ENet_FlushSocket(CurrentNetwork().ClientList.First()->_socket);
        });
    }
    // The datagrams on their way reach the client while it is deaf, and are lost.
    void LoseWhatIsOnItsWay()
    {
        clientDeaf = true;
        for (int i = 0; i < 20; ++i) ENet_UpdateSockets();
        clientDeaf = false;
    }
    // The names of the packets the client has read, once it has read count of them (ENet
    // sends lost ones again by itself; the host's connection takes its pass meanwhile).
    std::vector<std::string> ClientReads(std::size_t count)
    {
        PumpUntil([&] {
            session_->Host.Act([&] { toClient_->Update(0); });
            session_->Client(0).Act([&] {
                TAuxSocketStream& stream = *CurrentNetwork().Stream;
                stream.Update(0);
                while (auto packet = stream.PopPacket()) read_.push_back(packet->Stream->ReadString(packet->Stream->Size()));
            });
            return read_.size() >= count;
        }, ENet_UpdateSockets, 10000);
        return read_;
    }

    std::unique_ptr<TLoopbackSession> session_;
    std::shared_ptr<TAuxSocketStream> toClient_;
    std::vector<std::string> read_;
};

TEST_F(MapChangeOrder, TheChangeComesAfterALostSnapshotOfTheMapLeft)
{
    Send(PACKET_WORLD_STATE, "old snapshot");
    Send(PACKET_WORLD_EVENT, "old event");
    LoseWhatIsOnItsWay();
    session_->Host.Act([&] { toClient_->BeginMapChange(); });
    Send(PACKET_MAP_CHANGED, "change");
    Send(PACKET_CREATE_OBJECT, "new object");
    EXPECT_EQ(ClientReads(4), (std::vector<std::string>{"old snapshot", "old event", "change", "new object"}));
}

TEST_F(MapChangeOrder, SnapshotsAndEventsOfTheNextMapComeAfterALostChange)
{
    session_->Host.Act([&] { toClient_->BeginMapChange(); });
    Send(PACKET_MAP_CHANGED, "change");
    Send(PACKET_CREATE_OBJECT, "new object");
    session_->Host.Act([&] { toClient_->Update(0); });
    LoseWhatIsOnItsWay();
    Send(PACKET_WORLD_STATE, "new snapshot");
    Send(PACKET_WORLD_EVENT, "new event");
    EXPECT_EQ(ClientReads(4), (std::vector<std::string>{"change", "new object", "new snapshot", "new event"}));
    // Channel 0 goes on while they wait.
    Send(PACKET_CHAT, "chat");
    EXPECT_EQ(ClientReads(5).back(), "chat");
}

TEST_F(MapChangeOrder, SnapshotsOfAMapLeftBeforeTheyCouldGoNeverGo)
{
    session_->Host.Act([&] { toClient_->BeginMapChange(); });
    Send(PACKET_MAP_CHANGED, "first change");
    session_->Host.Act([&] { toClient_->Update(0); });
    LoseWhatIsOnItsWay();
    Send(PACKET_WORLD_STATE, "snapshot of the first map");
    session_->Host.Act([&] { toClient_->BeginMapChange(); });
    Send(PACKET_MAP_CHANGED, "second change");
    Send(PACKET_WORLD_STATE, "snapshot of the second map");
    EXPECT_EQ(ClientReads(3), (std::vector<std::string>{"first change", "second change", "snapshot of the second map"}));
}

}  // namespace
