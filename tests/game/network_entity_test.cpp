// Networked entities: the bytes of packet 13, what a client builds from it (and refuses to
// build), the owner byte, and who tells whom about a disposal.
#include "engine/log_capture.h"
#include "game/interactive_entity.h"
#include "game_test_support.h"
#include "net/aux_socket_stream.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/world_event.h"
#include "support/net_machines.h"
#include "world/objects/marker.h"

#include <cstring>

namespace {

// Little-endian bytes written by hand, as the protocol lays them out.
class TBytes {
public:
    // The writers return the object itself, so a record is one chain in wire order. Raw copies the
    // value as it lies in memory, which relies on a little-endian machine.
    TBytes& Int(int32_t v) { return Raw(&v, 4); }
    TBytes& Short(uint16_t v) { return Raw(&v, 2); }
    TBytes& Byte(uint8_t v) { return Raw(&v, 1); }
    TBytes& Float(float v) { return Raw(&v, 4); }
    // Writes the characters alone, without a length; MapText puts a four-byte length in front, so
    // an empty text there is four zero bytes.
    TBytes& Text(const std::string& s) { return Raw(s.data(), s.size()); }
    TBytes& MapText(const std::string& s) { return Int(static_cast<int32_t>(s.size())).Text(s); }
    // Refers into the object, so a chain that starts from a temporary must be copied within the
    // same expression, as the tests do by storing it in a std::string.
    const std::string& Str() const { return bytes_; }

private:
    TBytes& Raw(const void* p, std::size_t n)
    {
        // Appends by pointer and size, as the bytes may hold zeros that would end a C string.
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string bytes_;
};

std::shared_ptr<TPacket> PacketWith(int id, const std::string& payload)
{
    auto packet = TPacket::Create(id);
    packet->Stream->WriteString(payload);
    // Writing leaves the position at the end, and a reader starts where the stream stands.
    packet->Stream->Seek(0);
    return packet;
}

std::string PayloadOf(TPacket& packet)
{
    // Rewinds first, so the whole payload is returned wherever the stream stood.
    packet.Stream->Seek(0);
    return packet.Stream->ReadString(packet.Stream->Size());
}

// The entity record of a plain entity at (x, y) with the given name: boxes 16 x 16 on layer 1.
TBytes& EntityRecord(TBytes& bytes, const std::string& name, float x, float y)
{
    bytes.MapText(name).MapText("").MapText("").MapText("").Float(x).Float(y).Float(0).Byte(1).Byte(0);
    // Two boxes, each as x, y, width and height. With the name "gate" the whole record is 92
    // bytes.
    for (int32_t box : {0, 0, 16, 16, 0, 0, 16, 16}) bytes.Int(box);
    return bytes.Short(0).Float(1).Float(1).Float(0).Byte(255).Byte(255).Byte(255).Float(1).Byte(3).Int(0);
}

class NetworkEntityTest : public GameTest {
protected:
    // These values and the defaults of TInteractiveEntity are what GatePayload writes by hand, so
    // a change here has to be made there too.
    Ref<TInteractiveEntity> Gate()
    {
        auto gate = NewEntity<TInteractiveEntity>();
        gate->Name = "gate";
        gate->X = 32;
        gate->Y = 48;
        gate->LayerIndex = 1;
        gate->CollisionBoxWidth = gate->BoundingBoxWidth = 16;
        gate->CollisionBoxHeight = gate->BoundingBoxHeight = 16;
        return gate;
    }
    static std::string GatePayload(int32_t uid)
    {
        TBytes bytes;
        // 18 is the length of "TInteractiveEntity". The unique id therefore starts at byte 22, the
        // owner byte is at 26 and the fields follow from 27; the tests below cut and patch the
        // payload by these offsets.
        bytes.Int(18).Text("TInteractiveEntity").Int(uid).Byte(255);
        bytes.Byte(1).Byte(1).Byte(1).Int(-1).Int(0);  // Enabled, Visible, Interactable, holder, time held
        bytes.MapText("Hold Interact Key To Rebuild").Int(100).Int(40).Int(500).Int(0).MapText("");
        return EntityRecord(bytes, "gate", 32, 48).Str();
    }
    size_t EntityCount() const { return EntityList.Count(); }
};

TEST_F(NetworkEntityTest, CreationPacketGoesToEveryClientWithTheStateBytes)
{
    TLoopbackSession session(2);
    auto gate = Gate();
    // The next id to hand out, so the gate and both clients' packets must carry 7.
    NextDynamicEntityID = 7;
    // -1 addresses every client, while a client's number addresses that one alone.
    session.Host.Act([&] { gate->CreateOnClients(-1); });
    EXPECT_EQ(gate->UniqueID, 7);
    for (int id = 0; id < 2; ++id) {
        std::shared_ptr<TPacket> packet;
        ASSERT_TRUE(PumpUntil([&] {
            return session.Client(id).Act([&] {
                CurrentNetwork().Stream->Update(0);
                packet = CurrentNetwork().Stream->PopPacket();
                return packet != nullptr;
            });
        }));
        EXPECT_EQ(packet->ID, PACKET_CREATE_OBJECT);
        EXPECT_EQ(PayloadOf(*packet), GatePayload(7)) << "client " << id;
    }
}

TEST_F(NetworkEntityTest, UniqueIdsAreFreshForAllAndKeptForOne)
{
    auto gate = Gate();
    // Each call to all clients takes a new id: 3, then 4. The call for client 2 keeps 4, so that
    // client knows the entity by the same id as the others.
    NextDynamicEntityID = 3;
    gate->CreateOnClients(-1);
    gate->CreateOnClients(-1);
    EXPECT_EQ(gate->UniqueID, 4);
    gate->CreateOnClients(2);
    EXPECT_EQ(gate->UniqueID, 4);
}

TEST_F(NetworkEntityTest, ClientBuildsTheEntityFromItsStateAndCountsIt)
{
    TLogCapture log;
    // The counter goes up by one for each entity built and doesn't follow the id in the packet:
    // with UID 12 it ends at 1.
    NextDynamicEntityID = 0;
    const size_t before = EntityCount();
    auto built = TNetworkEntity::CreateFromPacket(*PacketWith(PACKET_CREATE_OBJECT, GatePayload(12))->Stream);
    ASSERT_TRUE(built);
    auto gate = std::dynamic_pointer_cast<TInteractiveEntity>(built);
    ASSERT_TRUE(gate);
    EXPECT_EQ(EntityCount(), before + 1);
    EXPECT_EQ(gate->UniqueID, 12);
    EXPECT_EQ(gate->_clientID, 255) << "the host's -1 travels as 255 and stays so";
    EXPECT_FALSE(gate->_client.lock());
    EXPECT_EQ(gate->Name, "gate");
    EXPECT_EQ(gate->X, 32);
    EXPECT_EQ(gate->InteractPrice, 100);
    EXPECT_EQ(gate->_interactingPlayerID, -1);
    EXPECT_EQ(NextDynamicEntityID, 1);
    EXPECT_TRUE(log.Contains("Created object TInteractiveEntity with UID 12"));
}

TEST_F(NetworkEntityTest, OwnerByteNamesTheParticipantWhenThereIsOne)
{
    auto owner = Participant(1);
    std::string payload = GatePayload(5);
    // Skips the name's length (4), the name (18) and the unique id (4) to reach the owner byte,
    // which turns from 255 into participant 1.
    payload[4 + 18 + 4] = 1;
    auto gate = std::dynamic_pointer_cast<TInteractiveEntity>(
        TNetworkEntity::CreateFromPacket(*PacketWith(PACKET_CREATE_OBJECT, payload)->Stream));
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->_clientID, 1);
    EXPECT_EQ(gate->_client.lock(), owner);
}

TEST_F(NetworkEntityTest, HostilePacketsBuildNothing)
{
    struct THostileCreation {
        const char* Why;
        std::string Payload;
        bool Malformed;
    };
    // What follows the class name: the unique id, the owner byte and the fields. Put behind
    // another name, it leaves that name as the one thing wrong.
    const std::string state = GatePayload(9).substr(4 + 18);
    // A name length that can't be read throws TMalformedPacket; a class that may not be built, or
    // a state that ends early, gives null instead. The 20 bytes of the cut state end right after
    // the first text's length of 28, before its characters. Dropping 6 bytes from the record cuts
    // into its last float.
    const std::vector<THostileCreation> cases = {
        {"unknown class", TBytes().Int(12).Text("TNoSuchThing").Str() + state, false},
        {"not a networked class", TBytes().Int(7).Text("TMarker").Str() + state, false},
        {"the base entity class", TBytes().Int(7).Text("TEntity").Str() + state, false},
        {"name length past the payload", TBytes().Int(1000).Text("TInteractiveEntity").Str(), true},
        {"negative name length", TBytes().Int(-4).Text("TInteractiveEntity").Str(), true},
        {"state cut short", TBytes().Int(18).Text("TInteractiveEntity").Str() + state.substr(0, 20), false},
        {"record cut short", GatePayload(9).substr(0, GatePayload(9).size() - 6), false},
    };
    for (const auto& hostile : cases) {
        const size_t before = EntityCount();
        std::shared_ptr<TNetworkEntity> built;
        bool malformed = false;
        try {
            built = TNetworkEntity::CreateFromPacket(*PacketWith(PACKET_CREATE_OBJECT, hostile.Payload)->Stream);
        } catch (const TMalformedPacket&) {
            malformed = true;
        }
        EXPECT_FALSE(built) << hostile.Why;
        EXPECT_EQ(malformed, hostile.Malformed) << hostile.Why;
        // An entity whose state failed halfway must not stay behind in the list either.
        EXPECT_EQ(EntityCount(), before) << hostile.Why;
    }
}

TEST_F(NetworkEntityTest, StateThatFailsToLoadStillCountsAndLogs)
{
    TLogCapture log;
    NextDynamicEntityID = 4;
    // 40 bytes hold the name, id, owner and first five fields, and break off two bytes into the
    // next text's length. The id is already known by then, so the counter and the log line come
    // even though no entity is returned.
    const std::string cut = GatePayload(9).substr(0, 40);
    EXPECT_FALSE(TNetworkEntity::CreateFromPacket(*PacketWith(PACKET_CREATE_OBJECT, cut)->Stream));
    EXPECT_EQ(NextDynamicEntityID, 5);
    EXPECT_TRUE(log.Contains("Created object TInteractiveEntity with UID 9"));
}

TEST_F(NetworkEntityTest, OnlyTheHostAnnouncesADisposal)
{
    struct TDisposalCase {
        const char* Why;
        bool Host;
        int32_t Broadcast;
        bool Announced;
    };
    // An announcement needs both the host's role and the broadcast flag; the entity itself is
    // disposed of in each case.
    for (const auto& c : {TDisposalCase{"host", true, 1, true}, TDisposalCase{"host, quietly", true, 0, false},
                          TDisposalCase{"client", false, 1, false}}) {
        CurrentNetwork().SetIsServer(c.Host ? 1 : 0);
        CurrentNetwork().WorldEvents.clear();
        auto gate = Gate();
        gate->_broadcastDispose = c.Broadcast;
        gate->Dispose();
        EXPECT_EQ(gate->Disposed, 1) << c.Why;
        const auto& events = CurrentNetwork().WorldEvents;
        // Stops the test on a wrong count, because events[0] is read next.
        ASSERT_EQ(events.size(), c.Announced ? 1u : 0u) << c.Why;
        if (c.Announced) {
            EXPECT_EQ(events[0]->ID, TNetworkEntity::WORLD_EVENT_ID_DISPOSE);
            EXPECT_EQ(events[0]->Entity, gate);
        }
    }
    // The queue is shared by the tests and its events hold on to their entities.
    CurrentNetwork().WorldEvents.clear();
}

TEST_F(NetworkEntityTest, ClientDisposesOnTheHostsEvent)
{
    auto gate = Gate();
    auto event = TWorldEvent::Create(TNetworkEntity::WORLD_EVENT_ID_DISPOSE, gate);
    // Takes the event as if it had arrived from the host: the entity goes, and the disposal is not
    // queued again.
    gate->RecieveWorldEventInternal(event);
    EXPECT_EQ(gate->Disposed, 1);
    EXPECT_TRUE(CurrentNetwork().WorldEvents.empty()) << "a client announces nothing";
}

// A client that forges the host's events (disposal, use) changes nothing on the host and
// reaches no other client.
TEST_F(NetworkEntityTest, ForgedDisposalAndUseFromAClientAreDropped)
{
    TLogCapture log;
    TLoopbackSession session(2);
    auto gate = Gate();
    gate->UniqueID = 40;
    state_->_score = 500;
    auto player = session.Host.Act([&] { return GiveAvatar(TNetworkClient::FindByID(0)); });
    // The avatar stands right on the gate, so distance can't be the reason why the use has no
    // effect.
    player->X = gate->X;
    player->Y = gate->Y;
    // Each event starts with its id, 254 for the disposal and 0 for the use, and names entity 40,
    // the id given to the gate above.
    for (const auto& forged : {TBytes().Byte(254).Int(0).Int(40).Short(0).Str(),
                               TBytes().Byte(0).Int(0).Int(40).Short(1).Byte(0).Str()}) {
        session.Client(0).Act([&] { CurrentNetwork().Stream->SendPacket(*PacketWith(PACKET_WORLD_EVENT, forged), 1, 2); });
    }
    // A fixed number of passes, as there is no condition to wait for when nothing is meant to
    // happen.
    for (int pass = 0; pass < 50; ++pass) {
        ENet_UpdateSockets();
        session.Host.Update();
    }
    EXPECT_EQ(gate->Disposed, 0);
    EXPECT_EQ(state_->_score, 500);
    session.Client(1).Act([&] {
        CurrentNetwork().Stream->Update(0);
        // Empties the whole queue, since other packets may have reached this client before a
        // relayed event.
        while (auto packet = CurrentNetwork().Stream->PopPacket())
            EXPECT_NE(packet->ID, PACKET_WORLD_EVENT) << "nothing was relayed";
    });
    // The refusals in the log show that both events did reach the host; without them, an unchanged
    // gate and score could also mean that nothing had arrived.
    EXPECT_TRUE(log.HasLineWith("world event 254 for entity 40 from client 0 (client 0) refused"));
    EXPECT_TRUE(log.HasLineWith("world event 0 for entity 40 from client 0 (client 0) refused"));
}

}  // namespace
