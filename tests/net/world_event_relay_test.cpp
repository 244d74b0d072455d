// A host and four clients over loopback: which machines apply a world event, who relays it,
// and which events the host refuses from a client.
#include "engine/log_capture.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "world/entity_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Sends world events from a chosen machine and checks by name which machines applied them. All
// machines run in one process and share the same entity objects, which record each application
// with its machine and payload, so one object answers for the whole session. A test calls Invoke
// on the origin, then Settle, which sends a permitted sentinel from the same origin and waits for
// it everywhere, and then compares Appliers with the expected names. Without Settle a missing name
// could mean either refused or still on its way.
class WorldEventRelay : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetTestClasses();
        // The row names the base class and so covers zombie_ as well. Settle depends on it, since
        // every machine must be allowed to send the sentinel.
        AllowWorldEvent("TTestNetEntity", DAMAGE, TWorldEventSender::AnyParticipant);
        AllowWorldEvent("TTestAvatar", OWN_MOVE, TWorldEventSender::OwningParticipant);
        // Open to any client, but the payload has to be exactly four bytes holding 0 to 100: 50
        // passes and 500 is refused.
        AllowWorldEvent("TTestAvatar", HEAL, TWorldEventSender::AnyParticipant,
                        [](TStream& payload) {
                            const int32_t amount = payload.ReadInt();
                            return payload.Size() == 4 && amount >= 0 && amount <= 100;
                        });
        zombie_ = NewEntity<TTestZombie>();
        zombie_->UniqueID = 10;
        avatarA_ = NewEntity<TTestAvatar>();
        avatarA_->UniqueID = 20;
        // Ownership decides who may send OWN_MOVE: client 0 for avatarA_, client 1 for avatarB_.
        avatarA_->_clientID = 0;
        avatarB_ = NewEntity<TTestAvatar>();
        avatarB_->UniqueID = 21;
        avatarB_->_clientID = 1;
        for (TTestNetEntity* entity : Entities()) entity->HasRecord = false;
    }
    void TearDown() override
    {
        // Walks a copy of the list, because Dispose takes the entity out of EntityList itself.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }

    std::vector<TTestNetEntity*> Entities() const { return {zombie_.get(), avatarA_.get(), avatarB_.get()}; }

    // UNLISTED has no AllowWorldEvent row, so the host refuses it from a client.
    static constexpr int DAMAGE = 5, OWN_MOVE = 7, UNLISTED = 8, HEAL = 9;

    // Creates and sends the event as the given machine. The sender applies its own copy too, at
    // its next update and without asking the host, so a refused event still shows up on the client
    // that sent it.
    static void Invoke(TMachine& machine, const std::shared_ptr<TEntity>& entity, int id, const std::string& payload)
    {
        machine.Act([&] {
            auto event = TWorldEvent::Create(id, entity);
            event->Stream->WriteString(payload);
            event->ProcessAndSend();
        });
    }

    // Sends a damage event from the same machine and waits until every machine applied it:
    // events travel in order on their channel, so whatever that machine sent before has been
    // relayed or refused by then.
    void Settle(TMachine& origin)
    {
        // The running number makes each sentinel's payload unique, so one from an earlier call
        // cannot end this wait too soon.
        const std::string sentinel = "sentinel " + std::to_string(++sentinels_);
        Invoke(origin, zombie_, DAMAGE, sentinel);
        // The host and its four clients, five machines in all.
        const std::size_t everyone = 1 + session_.Clients.size();
        ASSERT_TRUE(PumpUntil(
            [&] { return zombie_->MachinesThatApplied(DAMAGE, sentinel).size() == everyone; },
            [&] {
                ENet_UpdateSockets();
                session_.UpdateAll();
            }));
    }

    // Turns the recorded machines into names. A name that is already in the set means the event
    // reached one machine twice, for example by being relayed back to its sender; the set alone
    // would hide that, so the failed insert fails the test.
    std::set<std::string> Appliers(const TTestNetEntity& entity, int id, const std::string& payload)
    {
        std::set<std::string> names;
        for (const TNetwork* machine : entity.MachinesThatApplied(id, payload)) {
            EXPECT_TRUE(names.insert(session_.NameOf(machine)).second) << "applied twice on one machine";
        }
        return names;
    }

    // Puts the lowest byte first, as the ReadInt in the HEAL check expects: 500 is 0x1F4 and
    // becomes F4 01 00 00.
    static std::string IntPayload(int32_t value)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    }

    // Test cases run side by side in one folder: each writes its own log.
    TLogCapture log_{std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log"};
    // Declared after log_, so it is built later, and the capture is already open when the machines
    // start.
    TLoopbackSession session_{4};
    std::shared_ptr<TTestZombie> zombie_;
    std::shared_ptr<TTestAvatar> avatarA_, avatarB_;
    int sentinels_ = 0;
};

// Each case has its own payload text or value, so the records of earlier cases can stay on the
// entities without being mistaken for the current one. Where only the origin is expected, the host
// has refused the event: the sender's copy was applied, and nobody else received one.
TEST_F(WorldEventRelay, EachMachineAppliesWhatTheAuthorityLetsThrough)
{
    struct TRelayCase {
        const char* Name;
        int Origin;  // -1 host, else the client's id
        std::shared_ptr<TTestNetEntity> Entity;
        int ID;
        std::string Payload;
        std::set<std::string> Appliers;
    };
    const std::set<std::string> everyone = {"host", "client 0", "client 1", "client 2", "client 3"};
    const std::vector<TRelayCase> cases = {
        {"the host's event", -1, zombie_, DAMAGE, "host hits", everyone},
        {"a client's damage to a zombie, allowed by the base class's row", 0, zombie_, DAMAGE, "A hits", everyone},
        {"a forged disposal", 0, zombie_, TNetworkEntityInterface::WORLD_EVENT_ID_DISPOSE, "A disposes", {"client 0"}},
        {"an owner's event on another's avatar", 0, avatarB_, OWN_MOVE, "A moves B", {"client 0"}},
        {"an owner's event on its own avatar", 0, avatarA_, OWN_MOVE, "A moves A", everyone},
        {"an event no row lists", 0, zombie_, UNLISTED, "A unlisted", {"client 0"}},
        {"a payload the row's check passes", 1, avatarA_, HEAL, IntPayload(50), everyone},
        {"a payload the row's check refuses", 1, avatarA_, HEAL, IntPayload(500), {"client 1"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        TMachine& origin = each.Origin < 0 ? session_.Host : session_.Client(each.Origin);
        Invoke(origin, each.Entity, each.ID, each.Payload);
        // The sentinel has to come from the same origin, as only events of one sender are in order
        // with each other.
        Settle(origin);
        EXPECT_EQ(Appliers(*each.Entity, each.ID, each.Payload), each.Appliers);
    }
    // The host applies through RecieveWorldEvent, clients through the entry that handles 254.
    for (TTestNetEntity* entity : Entities())
        for (const auto& applied : entity->Applied)
            EXPECT_EQ(applied.Internal, applied.Machine != session_.Host.Session.get());

    const auto lines = log_.Lines();
    const auto refusals = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        // Searching backwards from position 0 can only match at the start, so this tests a prefix.
        // The port that follows differs from run to run and is left out.
        return line.rfind("[WARNING]Dropped a packet from 127.0.0.1:", 0) == 0 &&
               line.find(" refused, ") != std::string::npos;
    });
    // The four are the disposal, the move of another's avatar, the unlisted event and the heal of
    // 500; the other four cases must leave no such line.
    EXPECT_EQ(refusals, 4) << "one line per refused event";
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("world event 254 for entity 10 from client 0 (client 0) refused, only "
                                                "the host disposes entities.") != std::string::npos;
                           }),
              lines.end());
}

TEST_F(WorldEventRelay, AnEventForAnEntityTheReceiverLacksIsDroppedAndNotRelayed)
{
    // The entity leaves the list after its event was sent: the sender still applies its own
    // copy, the receivers find no entity of that UID.
    auto ghost = NewEntity<TTestZombie>();
    ghost->UniqueID = 0;
    ghost->HasRecord = false;
    Invoke(session_.Client(0), ghost, DAMAGE, "to nobody");
    // Comes before any further update, so the entity is already off the list when the event
    // arrives. The shared pointer keeps the object alive, and its records can still be read below.
    ghost->Dispose();
    Settle(session_.Client(0));
    EXPECT_EQ(Appliers(*ghost, DAMAGE, "to nobody"), std::set<std::string>{"client 0"});

    auto hostGhost = NewEntity<TTestZombie>();
    hostGhost->UniqueID = 0;
    hostGhost->HasRecord = false;
    Invoke(session_.Host, hostGhost, DAMAGE, "from the host to nobody");
    hostGhost->Dispose();
    Settle(session_.Host);
    EXPECT_EQ(Appliers(*hostGhost, DAMAGE, "from the host to nobody"), std::set<std::string>{"host"});
    EXPECT_FALSE(log_.Contains("refused")) << "an unknown entity is no refusal";
}

// The packets are written by hand because the declared length must disagree with the bytes that
// follow: 50 declared for three carried, then 1 declared for three.
TEST_F(WorldEventRelay, AnEventWhosePayloadLengthDoesNotMatchItsBytesIsRefused)
{
    struct TLengthCase {
        const char* Name;
        uint16_t Declared;
        std::string Carried;
    };
    const TLengthCase cases[] = {
        {"shorter than declared", 50, "abc"},
        {"longer than declared: trailing bytes", 1, "xyz"},
    };
    // The log names a peer as the host's stream does, so the name is taken from there rather than
    // from the client's end.
    const std::string peer = session_.Host.Act([] { return CurrentNetwork().ClientList.First()->_stream->PeerName(); });
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        session_.Client(0).Act([&] {
            auto packet = TPacket::Create(PACKET_WORLD_EVENT);
            TStream& out = *packet->Stream;
            out.WriteByte(DAMAGE);
            out.WriteInt(0);
            out.WriteInt(10);  // the zombie
            out.WriteShort(each.Declared);
            out.WriteString(each.Carried);
            packet->Send(*CurrentNetwork().Stream, 1, 2, 0);
        });
        Settle(session_.Client(0));
        EXPECT_TRUE(Appliers(*zombie_, DAMAGE, each.Carried).empty());
        // Also rules out that the host cut the payload to its declared length: "xyz" with 1
        // declared must not be applied as "x" either. For the short case substr stops at the end
        // of the text and gives "abc" again.
        EXPECT_TRUE(Appliers(*zombie_, DAMAGE, each.Carried.substr(0, each.Declared)).empty());
    }
    // The log is read once: reading it closes it.
    const auto lines = log_.Lines();
    for (const auto& each : cases) {
        const std::string refusal = "[WARNING]Dropped a packet from " + peer +
                                    ": packet 17 is malformed, world event 5 declares " + std::to_string(each.Declared) +
                                    " payload bytes but carries " + std::to_string(each.Carried.size()) + ".";
        EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end()) << each.Name;
    }
}

// Receiving and applying are separate steps: ProcessPacket puts the event into WorldEvents, and
// ApplyWorldEvents works that queue off later. A map change in between must empty the queue, or
// the events would hit entities of the new map.
TEST_F(WorldEventRelay, AMapChangeBeforeTheNextUpdateDiscardsReceivedEvents)
{
    Invoke(session_.Host, zombie_, DAMAGE, "before the map change");
    TMachine& client = session_.Client(1);
    // Waits only for the packet to reach the client's socket. A normal update of the client would
    // receive and apply in one go and leave no gap for the map change.
    ASSERT_TRUE(PumpUntil([&] { return !client.Session->Socket->_packets.empty(); }));
    client.Act([] {
        TNetwork& network = CurrentNetwork();
        network.Stream->Update(0);
        while (auto packet = network.Stream->PopPacket()) network.ProcessPacket(*packet);
        EXPECT_EQ(network.WorldEvents.size(), 1u);
        network.ForgetSnapshotsAndEvents();
        network.ApplyWorldEvents();
    });
    // The set is empty even of the host, whose own copy waits for an update that this test does
    // not give it.
    EXPECT_TRUE(Appliers(*zombie_, DAMAGE, "before the map change").empty());
}

// A client's events that reach the host between the host's map change and the client's spawn
// request are of the map the client left: their unique ids name other entities now, so the
// host drops them and says so. The request ends that.
TEST_F(WorldEventRelay, AClientsEventsBeforeItsSpawnRequestAfterAMapChangeAreDropped)
{
    const auto fromA = session_.Host.Act([] { return TNetworkClient::FindByID(0); });
    fromA->_leavingMap = 1;  // as the host's map change leaves it
    Invoke(session_.Client(0), zombie_, DAMAGE, "A hits on the map left");
    // The event must have arrived before the host's update below, so that it is handled while
    // _leavingMap is still set. The spawn request is sent only afterwards and cannot clear the
    // mark first.
    ASSERT_TRUE(PumpUntil([&] { return !fromA->_socket->_packets.empty(); }));
    session_.Host.Update();
    session_.Client(0).Act([] {
        auto request = TPacket::Create(PACKET_PLAYER_SPAWN_REQUEST);
        CurrentNetwork().Stream->SendPacket(*request, 1, PacketChannel(PACKET_PLAYER_SPAWN_REQUEST));
    });
    ASSERT_TRUE(PumpUntil([&] { return fromA->_leavingMap == 0; }, [&] {
        ENet_UpdateSockets();
        session_.Host.Update();
    }));
    // Does a second job here: the sentinel comes from client 0, so its reaching every machine
    // shows that the client's events are accepted again after the request.
    Settle(session_.Client(0));
    EXPECT_EQ(Appliers(*zombie_, DAMAGE, "A hits on the map left"), std::set<std::string>{"client 0"});
    EXPECT_TRUE(log_.Contains("Dropped world event 5 for entity 10 from client 0 (client 0), sent before it loaded the "
                              "current map."));
}

// Sends exactly as many refused packets as the limit allows for. Each one leaves its own warning,
// and reaching the limit is enough for the disconnect; no further packet is needed.
TEST_F(WorldEventRelay, APeerThatKeepsSendingRefusedPacketsIsDisconnected)
{
    TMachine& client = session_.Client(2);
    client.Act([] {
        for (int i = 0; i < TAuxSocketStream::MAX_REFUSED_PACKETS; ++i) {
            // Packet 12 is reserved: nobody may send it.
            auto packet = TPacket::Create(PACKET_NETWORK_ENTITY_DATA);
            packet->Send(*CurrentNetwork().Stream, 1, 0, 0);
        }
    });
    // One client fewer than the session started with, here three. The wait needs both ends: the
    // client's socket has closed and the host has dropped it from ClientList.
    const auto stillJoined = session_.Clients.size() - 1;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !ENet_SocketConnected(client.Session->Socket) &&
                   session_.Host.Session->ClientList.Count() == stillJoined;
        },
        [&] {
            ENet_UpdateSockets();
            session_.Host.Update();
        }));
    const auto lines = log_.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("[WARNING]Dropped a packet from ", 0) == 0;
                            }),
              TAuxSocketStream::MAX_REFUSED_PACKETS);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.rfind("[ERROR]Disconnecting 127.0.0.1:", 0) == 0 &&
                                      line.ends_with(", it keeps sending invalid packets.");
                           }),
              lines.end());
}

}  // namespace
