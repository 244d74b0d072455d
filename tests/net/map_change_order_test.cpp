// A map change on the connection between a host and a client, over loopback ENet whose
// machines drop the datagrams that reach them while they are made deaf, as a lossy network
// drops them: ENet sends a lost reliable packet again later while packets of other channels go
// on, so without care the client reads the change before a snapshot of the map it leaves, or
// a snapshot of the next map before the change. The change waits for what went before on
// channels 1 and 2, and those channels wait for the change; snapshots of a map left before
// they could go never go. The client's side of a change, its spawn request once it has loaded
// the next map, waits in the same way for the world events it sent on the map it left.
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "support/map_to_change_to.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <string>
#include <vector>

namespace {

ENetHost* deafHost = nullptr;

// An ENet host takes no datagram while it is deaf.
int DropWhileDeaf(ENetHost* host, ENetEvent*) { return host == deafHost ? 1 : 0; }

class MapChangeOrder : public testing::Test {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<TLoopbackSession>(1);
        for (TMachine* machine : {&session_->Host, &session_->Client(0)})
            machine->Act([] { CurrentNetwork().Socket->_enetHost->intercept = DropWhileDeaf; });
        toClient_ = session_->Host.Act([] { return CurrentNetwork().ClientList.First()->_stream; });
    }
    void TearDown() override
    {
        deafHost = nullptr;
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
    // The client sends the host a packet the same way.
    void ClientSends(int id, const std::string& name)
    {
        session_->Client(0).Act([&] {
            auto packet = TPacket::Create(id);
            packet->Stream->WriteString(name);
            CurrentNetwork().Stream->SendPacket(*packet, 1, PacketChannel(id));
            ENet_FlushSocket(CurrentNetwork().Socket);
        });
    }
    // The datagrams on their way reach the machine while it is deaf, and are lost.
    static void LoseWhatIsOnItsWayTo(TMachine& machine)
    {
        deafHost = machine.Act([] { return CurrentNetwork().Socket->_enetHost; });
        for (int i = 0; i < 20; ++i) ENet_UpdateSockets();
        deafHost = nullptr;
    }
    void LoseWhatIsOnItsWay() { LoseWhatIsOnItsWayTo(session_->Client(0)); }
    // The names of the packets the client (or the host) has read, once it has read count of
    // them (ENet sends lost ones again by itself; both connections take their passes
    // meanwhile). A spawn request carries no name.
    std::vector<std::string> ClientReads(std::size_t count) { return Reads(false, count); }
    std::vector<std::string> HostReads(std::size_t count) { return Reads(true, count); }
    std::vector<std::string> Reads(bool byHost, std::size_t count)
    {
        const auto take = [&](TAuxSocketStream& stream) {
            while (auto packet = stream.PopPacket()) {
                TStream& payload = *packet->Stream;
                read_.push_back(packet->ID == PACKET_PLAYER_SPAWN_REQUEST ? "spawn request"
                                                                           : payload.ReadString(payload.Size()));
            }
        };
        PumpUntil([&] {
            session_->Host.Act([&] {
                toClient_->Update(0);
                if (byHost) take(*toClient_);
            });
            session_->Client(0).Act([&] {
                TAuxSocketStream& stream = *CurrentNetwork().Stream;
                stream.Update(0);
                if (!byHost) take(stream);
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

// The host takes a client's world events that come between its map change and the client's
// spawn request as the map left's, and drops them: their unique ids name other entities now.
// So the request goes only once the host has acknowledged the events the client sent before,
// and the events the client sends after it wait until the host has the request.
TEST_F(MapChangeOrder, AClientsSpawnRequestComesAfterALostEventOfTheMapLeft)
{
    const TMapToChangeTo nextMap;
    ClientSends(PACKET_WORLD_EVENT, "event of the map left");
    LoseWhatIsOnItsWayTo(session_->Host);
    session_->Client(0).Act([&] { nextMap.ChangeTo(); });
    ClientSends(PACKET_WORLD_EVENT, "event of the next map");
    EXPECT_EQ(HostReads(3),
              (std::vector<std::string>{"event of the map left", "spawn request", "event of the next map"}));
}

}  // namespace
