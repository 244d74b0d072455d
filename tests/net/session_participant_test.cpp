// Participants: their ids and records, the host's time-outs and kicks on the replaceable
// clock, the spawn rules and starts, and what the host makes of their packets.
#include "engine/core/engine_services.h"
#include "engine/log_capture.h"
#include "net/nat_result.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/peer_text.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "support/temp_dir.h"
#include "world/entity_lists.h"
#include "world/objects/player_start.h"
#include "world/objects/world_object_classes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SessionParticipant, ANewcomerTakesTheSmallestFreeID)
{
    TMachine host{"host"};
    host.Act([] {
        // With 0, 1 and 3 taken, the first gap is 2. The newcomer starts with 0, an id already in
        // use, so it has to move.
        for (int32_t id : {0, 1, 3}) TNetworkClient::Create()->_id = id;
        auto newcomer = TNetworkClient::Create();
        newcomer->_id = 0;
        newcomer->GenerateUniqueID();
        EXPECT_EQ(newcomer->_id, 2);
        // Create has put the record in the session's list, so it can be found under its new id at
        // once.
        EXPECT_EQ(TNetworkClient::FindByID(2), newcomer);
        EXPECT_EQ(TNetworkClient::FindByID(7), nullptr);
    });
}

TEST(SessionParticipant, TheRecordCarriesScoreModuloAndShowsLoopbackAsTheExternalAddress)
{
    // The NAT result is shared by the whole program, so it is kept here and put back at the end
    // for the tests that follow.
    const auto savedNat = StartupNatResult();
    StartupNatResult() = TNATResult::Create(1, "203.0.113.7", 12345);
    TNetworkClient sent;
    sent._id = 3;
    sent._username = "Zed";
    sent._remoteIP = "127.0.0.1";
    sent._usergroups = {"player", "DEVELOPER"};
    sent._fingerprint = "abc123";
    // The score travels in 16 bits: 70000 comes back as 70000 - 65536 = 4464.
    sent._score = 70000;
    TBankStream wire(std::make_shared<TBank>());
    sent.Save(wire);
    // The second record leaves out the fingerprint. Load is not told which form it gets, and
    // reaching the end of the stream after two loads shows that each took exactly the bytes its
    // Save wrote.
    sent.Save(wire, false);
    wire.Seek(0);

    TNetworkClient got, others;
    got.Load(wire);
    others.Load(wire);
    EXPECT_TRUE(wire.Eof());
    EXPECT_EQ(got._id, 3);
    EXPECT_EQ(got._username, "Zed");
    EXPECT_EQ(got._remoteIP, "203.0.113.7");
    EXPECT_EQ(got._usergroups, (std::vector<std::string>{"player", "DEVELOPER"}));
    EXPECT_TRUE(got.InUsergroup("developer"));
    EXPECT_EQ(got._fingerprint, "abc123");
    EXPECT_EQ(got._score, 70000 % 65536);
    EXPECT_EQ(others._fingerprint, "") << "others' records carry no fingerprint";
    StartupNatResult() = savedNat;
}

TEST(SessionParticipant, ARecordWhoseLengthsRunPastItsBytesIsRefused)
{
    TNetworkClient sent;
    sent._username = "Zed";
    TBankStream wire(std::make_shared<TBank>());
    sent.Save(wire);
    auto bytes = wire.Bank()->Bytes;
    // Each shorter beginning is tried, from no bytes up to one byte less than the whole, so the
    // cut falls once at every place in the record.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TBankStream shorter(std::make_shared<TBank>(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
        TNetworkClient got;
        EXPECT_THROW(got.Load(shorter), TStreamReadException) << cut << " bytes";
    }
    // The byte was 3 for "Zed"; 255 announces more text than the record has left.
    bytes[1] = 0xFF;  // the name's length, low byte
    TBankStream lying(std::make_shared<TBank>(bytes));
    TNetworkClient got;
    EXPECT_THROW(got.Load(lying), TStreamReadException);
}

// The program's clock at a time the test moves, for as long as it lives.
struct TTestClock {
    int64_t Now;
    explicit TTestClock(int64_t start) : Now(start)
    {
        // The source reads Now through this object, so the object must stay where it is while the
        // source is set.
        SetClockSource([this] { return Now; });
    }
    ~TTestClock() { SetClockSource(nullptr); }
};

// The host's record of a joined client, on a clock the test moves.
class HostTimeouts : public testing::Test {
protected:
    // Runs one host update, since that is where the host decides about time-outs, and then tells
    // whether the one joined client is still listed. Asking is therefore not free of effects: a
    // client past its limit is removed by the call.
    bool HostKeeps()
    {
        session_.Host.Update();
        return session_.Host.Act([] { return CurrentNetwork().ClientList.Count(); }) == 1;
    }

    // Declared before the session, so the join is already stamped with this clock and the clock is
    // still there when the session goes.
    TTestClock clock_{50000};
    // Refers into clock_ and so has to be declared after it.
    int64_t& now_ = clock_.Now;
    TTempDir temp_;
    TLoopbackSession session_{1};
};

TEST_F(HostTimeouts, ASilentClientIsDroppedAfterFifteenSeconds)
{
    TLogCapture log("timeouts.log");
    // The limit itself still counts as in time: heard at 50000, the client is kept at 65000 and
    // dropped at 65001.
    now_ += TNetworkClient::TIMEOUT_DURATION;
    EXPECT_TRUE(HostKeeps());
    now_ += 1;
    EXPECT_FALSE(HostKeeps());
    EXPECT_TRUE(log.Contains("Client 0 (client 0) disconnected."));
}

// A player's machine in a long map load (a slow or busy machine) sends nothing, but answers
// the host's pings: the host keeps it however long the load takes, and gives it up once its
// machine answers nothing either.
TEST_F(HostTimeouts, AClientThatOnlyAnswersTheTransportIsKeptUntilItFallsSilent)
{
    TLogCapture log("timeouts.log");
    const auto hostSocket = session_.Host.Act([] { return CurrentNetwork().Socket; });
    const auto fromClient = session_.Host.Act([] { return TNetworkClient::FindByID(0)->_socket; });
    const auto clientSocket = session_.Client(0).Act([] { return CurrentNetwork().Socket; });
    for (int step = 0; step < 3; ++step) {
        // Each step is 10000 ms, below the limit of 15000, but three of them make 30000. A host
        // that counted from the client's last game packet would drop it during the second step.
        now_ += TNetworkClient::TIMEOUT_DURATION * 2 / 3;
        // Only the two sockets are updated, not the client's session, so what the host hears is
        // the transport's answer and no game packet. The wait ends when that answer is stamped
        // with the moved time.
        ASSERT_TRUE(PumpUntil([&] { return fromClient->LastHeardTime() == now_; }, [&] {
            clientSocket->Update();
            hostSocket->Update();
        })) << "the host's pings are answered";
        EXPECT_TRUE(HostKeeps()) << "after " << (step + 1) * TNetworkClient::TIMEOUT_DURATION * 2 / 3 << " ms of load";
    }

    // From here the client's socket is no longer updated, so nothing answers. The last answer came
    // at 80000: the client is kept at 95000 and dropped at 95001, which gives the 15001 ms in the
    // log.
    now_ += TNetworkClient::TIMEOUT_DURATION;
    EXPECT_TRUE(HostKeeps());
    now_ += 1;
    EXPECT_FALSE(HostKeeps());
    EXPECT_TRUE(log.Contains("Heard nothing from client 0 (client 0) for 15001 ms.")) << "the host says why";
}

TEST_F(HostTimeouts, AKickedClientLeavesWithinTenSecondsWhateverItSends)
{
    session_.Host.Act([] { TNetworkClient::FindByID(0)->Kick("too loud"); });
    std::shared_ptr<TPacket> kick;
    ASSERT_TRUE(PumpUntil([&] {
        session_.Client(0).Act([&] {
            // The packets are taken straight from the stream, not through the session's update, so
            // the client does not act on the kick and stays connected. The rest of the test needs
            // a client that will not leave.
            CurrentNetwork().Stream->Update(0);
            if (auto packet = CurrentNetwork().Stream->PopPacket()) kick = packet;
        });
        return kick != nullptr;
    }));
    EXPECT_EQ(kick->ID, PACKET_KICK);
    EXPECT_EQ(ReadWireText(*kick->Stream, TLengthWidth::Int), "too loud");

    auto keepTalking = [&] {
        session_.Client(0).Act([] {
            auto ping = TPacket::Create(PACKET_PING);
            ping->Stream->WriteInt(0);
            CurrentNetwork().Stream->SendPacket(*ping, 1, 0);
        });
        // The condition never holds, so this simply pumps the sockets for 20 ms to let the ping
        // reach the host.
        PumpUntil([] { return false; }, ENet_UpdateSockets, 20);
    };
    // The kick's delay runs from the kick and the pings do not extend it: at the delay exactly the
    // client is still listed, one ms later it is gone although it has just been heard.
    now_ += TNetworkClient::KICK_DISCONNECT_DELAY;
    keepTalking();
    EXPECT_TRUE(HostKeeps());
    now_ += 1;
    keepTalking();
    EXPECT_FALSE(HostKeeps());
}

// A host with the player starts of a map, one joined client and an avatar maker that records
// what it made.
class SpawnRules : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetTestClasses();
        RegisterWorldObjectClasses();
        auto& game = NetworkGameServices();
        // Makes a plain test avatar and notes where it was asked for, so the length of spawns_
        // tells how many avatars were really made.
        game.SpawnAvatar = [this](TNetworkClient& client, int32_t x, int32_t y, int32_t layer, int32_t direction,
                                  TNetworkClient*) {
            auto avatar = NewEntity<TTestAvatar>();
            avatar->_clientID = client._id;
            spawns_.push_back({client._id, x, y, layer, direction});
            return avatar;
        };
        // The cast holds because the avatars here come from the SpawnAvatar hook above, which
        // makes nothing else.
        game.AvatarDead = [](const TEntity& avatar) { return static_cast<const TTestAvatar&>(avatar).Health <= 0; };
        // Read through the fixture at each call, so a test can switch manual_ or random_ after the
        // set-up.
        game.ManualSpawning = [this] { return manual_; };
        game.RandomSpawning = [this] { return random_; };
    }
    void TearDown() override
    {
        NetworkGameServices() = TNetworkGameServices{};
        // Walks a copy, so entities may leave EntityList while they are being disposed.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }

    std::shared_ptr<TPlayerStart> Start(float x, float y, int32_t playerID, int32_t mapStart)
    {
        auto start = NewEntity<TPlayerStart>();
        start->X = x;
        start->Y = y;
        start->LayerIndex = 1;
        // Derived from the player's id so that a recorded direction tells which start was used: 4
        // means the start of player 2.
        start->_direction = playerID + 2;
        start->_playerID = playerID;
        start->_mapStart = mapStart;
        return start;
    }
    // A record without a connection.
    std::shared_ptr<TNetworkClient> Participant(int32_t id)
    {
        // Made inside the host's Act, so the record joins the host's list and not that of another
        // machine.
        return Host().Act([&] {
            auto client = TNetworkClient::Create();
            client->_id = id;
            return client;
        });
    }
    TMachine& Host() { return session_.Host; }

    struct TSpawn {
        int32_t Client, X, Y, Layer, Direction;
        // Lets whole lists of spawns be compared, their order included.
        bool operator==(const TSpawn&) const = default;
    };
    TTestClock clock_{100000};
    bool manual_ = false;
    bool random_ = false;
    std::vector<TSpawn> spawns_;
    TTempDir temp_;
    TLoopbackSession session_{1};
};

TEST_F(SpawnRules, ARequestIsHonouredWaitsOrIsIgnoredByTheMapsTimes)
{
    struct TRequestCase {
        const char* Name;
        int32_t Timeslot, Delay;
        int64_t Since;  // ms after the map and session start
        bool Manual;
        bool SpawnsAtOnce, Waits;
    };
    // The two times treat their edges differently. A timeslot of 3000 still lets a request in at
    // 3000, while a delay of 2000 has to be exceeded: 2000 waits and 2001 spawns. A request past
    // the timeslot is forgotten, one within the delay is remembered in _spawnRequested. A timeslot
    // of 0 and a delay of -1 set no limit.
    const std::vector<TRequestCase> cases = {
        {"5000 ms after the start with a timeslot of 3000", 3000, -1, 5000, false, false, false},
        {"5000 ms after the start without a timeslot", 0, -1, 5000, false, true, false},
        {"exactly at the end of the timeslot", 3000, -1, 3000, false, true, false},
        {"within the spawn delay", 0, 2000, 1500, false, false, true},
        {"after the spawn delay", 0, 2000, 2001, false, true, false},
        {"in manual spawning", 0, -1, 10, true, false, false},
    };
    Start(64, 80, 0, 1);
    const int64_t start = clock_.Now;
    const auto client = Host().Act([] { return TNetworkClient::FindByID(0); });
    for (const auto& request : cases) {
        SCOPED_TRACE(request.Name);
        spawns_.clear();
        Host().Act([&] {
            TNetwork& network = CurrentNetwork();
            // Both times get the same value, so Since counts from one moment for the timeslot and
            // the delay alike.
            network.MapStartTime = network.SessionStartTime = start;
            network.SpawnTimeslot = request.Timeslot;
            network.SpawnDelay = request.Delay;
        });
        manual_ = request.Manual;
        clock_.Now = start + request.Since;
        Host().Act([&] { client->RequestSpawn(); });
        EXPECT_EQ(spawns_.size(), request.SpawnsAtOnce ? 1u : 0u);
        EXPECT_EQ(client->_spawnRequested, request.Waits ? 1 : 0);
        if (request.Waits) {
            // The waiting spawn happens in the update once the delay has passed.
            clock_.Now = start + request.Delay;
            Host().Act([&] { client->Update(); });
            EXPECT_TRUE(spawns_.empty());
            clock_.Now = start + request.Delay + 1;
            Host().Act([&] { client->Update(); });
            EXPECT_EQ(spawns_.size(), 1u);
            EXPECT_EQ(client->_spawnRequested, 0);
        }
        // A living avatar would make the next case's request do nothing, so it is taken away
        // first.
        Host().Act([&] { client->DespawnPlayer(); });
    }
}

// The map's spawn timeslot keeps late joiners out, not those who were there when it started:
// a player whose slow machine loads the map past the timeslot still spawns, once.
TEST_F(SpawnRules, APlayerThereWhenTheMapStartedSpawnsHoweverLongItsLoadTook)
{
    Start(64, 80, 0, 1);
    const auto client = Host().Act([] { return TNetworkClient::FindByID(0); });
    // Goes in as the packet a client sends, so the host's own handling of it is part of the test.
    const auto request = [&] {
        Host().Act([&] {
            auto packet = TPacket::Create(PACKET_PLAYER_SPAWN_REQUEST);
            client->ProcessPacket(*packet);
        });
    };
    Host().Act([&] {
        TNetwork& network = CurrentNetwork();
        network.MapStartTime = network.SessionStartTime = clock_.Now;
        network.SpawnTimeslot = 3000;
        network.SpawnDelay = -1;
    });
    // Twenty times the timeslot, so lateness alone would refuse each request below.
    clock_.Now += 60000;

    client->_leavingMap = 1;  // told of the map's start
    request();
    EXPECT_EQ(spawns_.size(), 1u) << "there at the start";
    Host().Act([&] { client->DespawnPlayer(); });
    // The avatar has been removed, so only the timeslot can refuse this one: the first request has
    // used up the exception made for those who were there at the start.
    request();
    EXPECT_EQ(spawns_.size(), 1u) << "a second request is a late one";
    client->_leavingMap = 0;  // joined after the start
    request();
    EXPECT_EQ(spawns_.size(), 1u) << "a late joiner waits for the next map";
}

TEST_F(SpawnRules, EachTakesItsOwnMapStartElseTheLastOne)
{
    Start(10, 10, 0, 1);
    Start(20, 20, 2, 0);  // not a map start
    Start(30, 30, 2, 1);
    Start(40, 40, 1, 1);
    Host().Act([] { TNetworkClient::FindByID(0)->SpawnAtStart(); });
    for (int32_t id : {1, 2, 3}) {
        auto participant = Participant(id);
        Host().Act([&] { participant->SpawnAtStart(); });
    }
    // Client 0 gets its own start. Client 1 gets (40, 40), client 2 gets (30, 30) because its
    // start at (20, 20) is no map start, and client 3, which has none, gets the map start added
    // last, again (40, 40). The last number is the start's direction, the player's id plus 2.
    EXPECT_EQ(spawns_, (std::vector<TSpawn>{{0, 10, 10, 1, 2}, {1, 40, 40, 1, 3}, {2, 30, 30, 1, 4}, {3, 40, 40, 1, 3}}));
}

TEST_F(SpawnRules, WithoutAStartTheAvatarStandsAtTheOrigin)
{
    Start(50, 50, 0, 0);  // not a map start
    Host().Act([] { TNetworkClient::FindByID(0)->SpawnAtStart(); });
    // Layer and direction are 0 too; nothing is taken from the start that was passed over.
    EXPECT_EQ(spawns_, (std::vector<TSpawn>{{0, 0, 0, 0, 0}}));
}

TEST_F(SpawnRules, RandomSpawningPicksAnyStart)
{
    random_ = true;
    // A fixed seed makes the draws the same in each run, so the test cannot fail by chance now and
    // then.
    SeedRnd(7);
    Start(10, 10, 0, 1);
    // Not a map start, yet it is expected among the places: random spawning does not look at that
    // mark.
    Start(20, 20, 1, 0);
    Start(30, 30, 2, 1);
    std::set<int32_t> places;
    const auto client = Host().Act([] { return TNetworkClient::FindByID(0); });
    for (int i = 0; i < 60; ++i) {
        Host().Act([&] {
            // Without this the second and later rounds would find a living avatar and make no new
            // one.
            client->DespawnPlayer();
            client->SpawnAtStart();
        });
        places.insert(spawns_.back().X);
    }
    EXPECT_EQ(places, (std::set<int32_t>{10, 20, 30}));
}

TEST_F(SpawnRules, ALivingAvatarIsNotMadeTwice)
{
    Start(10, 10, 0, 1);
    const auto client = Host().Act([] { return TNetworkClient::FindByID(0); });
    Host().Act([&] {
        client->SpawnAtStart();
        client->SpawnAtStart();
    });
    EXPECT_EQ(spawns_.size(), 1u);
    EXPECT_EQ(client->_hasSpawned, 1);
    // The fixture's AvatarDead hook takes a health of 0 or less as dead, so the next call may make
    // another avatar.
    std::static_pointer_cast<TTestAvatar>(client->_player)->Health = 0;
    Host().Act([&] { client->SpawnAtStart(); });
    EXPECT_EQ(spawns_.size(), 2u) << "a dead one is replaced";
}

// Two clients and the host, trading participant packets over loopback.
class ParticipantPackets : public testing::Test {
protected:
    void TearDown() override { NetworkGameServices() = TNetworkGameServices{}; }

    // Writes the packet straight to the client's stream, so a test can send contents that are
    // false or out of range, such as another client's id.
    void ClientSends(int id, int packetID, const std::function<void(TStream&)>& write)
    {
        session_.Client(id).Act([&] {
            auto packet = TPacket::Create(packetID);
            write(*packet->Stream);
            CurrentNetwork().Stream->SendPacket(*packet, 1, PacketChannel(packetID));
        });
    }
    // Runs the machines until client id has received a packet with that ID, and takes it.
    std::shared_ptr<TPacket> ClientReceives(int id, int packetID)
    {
        // Packets with other IDs that arrive meanwhile stay in this client's inbox for a later
        // call. A test may therefore ask for different IDs in any order, while packets with the
        // same ID come out as they arrived.
        auto& inbox = inboxes_[static_cast<std::size_t>(id)];
        auto take = [&]() -> std::shared_ptr<TPacket> {
            for (auto it = inbox.begin(); it != inbox.end(); ++it) {
                if ((*it)->ID != packetID) continue;
                auto packet = *it;
                inbox.erase(it);
                return packet;
            }
            return nullptr;
        };
        std::shared_ptr<TPacket> found;
        PumpUntil([&] {
            session_.Host.Update();
            session_.Client(id).Act([&] {
                CurrentNetwork().Stream->Update(0);
                while (auto packet = CurrentNetwork().Stream->PopPacket()) inbox.push_back(packet);
            });
            // Keeps the packet that ended the wait; if none comes before the deadline, found stays
            // null and the caller's assertion reports it.
            return (found = take()) != nullptr;
        });
        return found;
    }

    std::vector<std::shared_ptr<TPacket>> inboxes_[2];
    TTempDir temp_;
    TLoopbackSession session_{2};
};

TEST_F(ParticipantPackets, AChatLineIsRelayedUnderItsSendersOwnID)
{
    ClientSends(0, PACKET_CHAT, [](TStream& out) {
        out.WriteInt(-1);
        out.WriteInt(1);  // claims to be client 1
        WriteWireText(out, "hello", TLengthWidth::Int);
        out.WriteByte(1);
    });
    const auto chat = ClientReceives(1, PACKET_CHAT);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->Stream->ReadInt(), -1);
    // The host puts in the id of the connection the line came over, so the claimed 1 has become 0.
    EXPECT_EQ(chat->Stream->ReadInt(), 0);
    EXPECT_EQ(ReadWireText(*chat->Stream, TLengthWidth::Int), "hello");
    EXPECT_EQ(chat->Stream->ReadByte(), 1) << "the sender's action is kept";
}

TEST_F(ParticipantPackets, ANewNameIsCleanedBeforeEveryoneHearsIt)
{
    ClientSends(0, PACKET_NAME_CHANGED, [](TStream& out) {
        // Again an id that is not the sender's; the notice must carry 0.
        out.WriteInt(1);
        WriteWireText(out, "[c=1,1,1]\x1b[31mRed", TLengthWidth::Int);
    });
    const auto notice = ClientReceives(1, PACKET_NAME_CHANGED);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Stream->ReadInt(), 0);
    const std::string name = ReadWireText(*notice->Stream, TLengthWidth::Int);
    EXPECT_EQ(name, CleanPeerText("[c=1,1,1]\x1b[31mRed"));
    // Checked apart from CleanPeerText, so the test would also fail if that function let the
    // bracket through.
    EXPECT_EQ(name.find('['), std::string::npos);
    EXPECT_EQ(session_.Host.Act([] { return TNetworkClient::FindByID(0)->_username; }), name);
    const auto line = ClientReceives(1, PACKET_CHAT);
    ASSERT_TRUE(line);
    // The two numbers before the text are read past, as the text follows them in a chat packet.
    line->Stream->ReadInt();
    line->Stream->ReadInt();
    EXPECT_EQ(ReadWireText(*line->Stream, TLengthWidth::Int), "client 0 is now known as " + name + ".");
}

TEST_F(ParticipantPackets, ANegativeRankIsDroppedAPositiveOneAnnounced)
{
    TLogCapture log("ranks.log");
    // Both packets have the same ID and so the same channel, which keeps their order. Had the host
    // passed on -5, it would be the one read below.
    ClientSends(0, PACKET_RANK_CHANGE, [](TStream& out) { out.WriteInt(-5); });
    ClientSends(0, PACKET_RANK_CHANGE, [](TStream& out) { out.WriteInt(7); });
    const auto rank = ClientReceives(1, PACKET_RANK_CHANGE);
    ASSERT_TRUE(rank);
    // The client sent just the rank; the host puts the sender's id in front of it.
    EXPECT_EQ(rank->Stream->ReadInt(), 0);
    EXPECT_EQ(rank->Stream->ReadInt(), 7) << "the first to arrive is the valid one";
    EXPECT_TRUE(log.HasLineWith("packet 20 is malformed, a rank below 0"));
}

TEST_F(ParticipantPackets, TheHostAnswersAPingWithItsClockAndSharesReportedPings)
{
    ClientSends(0, PACKET_PING, [](TStream& out) { out.WriteInt(123); });
    const auto pong = ClientReceives(0, PACKET_PONG);
    ASSERT_TRUE(pong);
    // The pong carries the host's clock and not the 123 that was sent. Host and clients share one
    // process, so MilliSecs is the same clock and the 5000 ms allow for the time in between.
    EXPECT_NEAR(pong->Stream->ReadInt(), MilliSecs(), 5000);
    ClientSends(0, PACKET_CLIENT_PING, [](TStream& out) { out.WriteInt(87); });
    const auto shared = ClientReceives(1, PACKET_CLIENT_PING);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Stream->ReadInt(), 0);
    // The client reported only the number; client 1 receives it with the reporter's id 0 before
    // it.
    EXPECT_EQ(shared->Stream->ReadInt(), 87);
}

}  // namespace
