// A joined client: what it does with the host's packets, how it leaves when the host goes or
// kicks it, and how a join that finds no host ends.
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/game_ini_file.h"
#include "engine/log_capture.h"
#include "net/game_info.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/peer_text.h"
#include "platform/clock.h"
#include "platform/input/input_device.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "support/temp_dir.h"
#include "world/camera.h"
#include "world/entity_lists.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Runs a host and one joined client in this process. Game services are replaced by lambdas that
// write into the vectors below, so a test sends a packet with HostSends and then compares what was
// recorded. The services are globals and the lambdas hold this fixture's pointer, so TearDown has
// to replace them before the fixture is destroyed. session_ is constructed before SetUp runs, so
// these hooks are not yet in place during its construction.
class ClientSession : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetTestClasses();
        // Title and text are joined into one string, so a box titled Error with the text "Vote
        // passed." is recorded as "Error: Vote passed."
        EngineServices().Menus.MessageBox = [this](const std::string& text, const std::string& title) {
            shown_.push_back(title + ": " + text);
        };
        auto& game = NetworkGameServices();
        game.IsAvatar = [](const TEntity& entity) { return dynamic_cast<const TTestAvatar*>(&entity) != nullptr; };
        // A spawn that names no spawner arrives as a null pointer and is recorded as -1, which
        // keeps it apart from client 0.
        game.OnPlayerSpawned = [this](TNetworkClient& client, TNetworkClient* spawner) {
            spawned_.push_back({client._id, spawner ? spawner->_id : -1});
        };
        game.SetDynamicPaths = [this](const std::vector<std::string>& names) { paths_ = names; };
        // Takes one int from the payload as proof that the packet got here, and makes no entity.
        game.CreateObject = [this](TStream& payload) -> std::shared_ptr<TEntity> {
            created_.push_back(payload.ReadInt());
            return nullptr;
        };
        // Serves both the join's game state and a snapshot's short block. Each call takes one int,
        // so the order of blocks_ is the order in which the client read them.
        game.LoadGameState = [this](TStream& block, int) { blocks_.push_back(block.ReadInt()); };
    }
    void TearDown() override
    {
        // Not every test sets IsGameState or GameEngine, but both outlive a test, so they are
        // cleared here whichever one ran.
        EngineServices().Menus = TMenuServices{};
        EngineServices().Gameplay.IsGameState = nullptr;
        GameEngine.reset();
        NetworkGameServices() = TNetworkGameServices{};
        // The spawn test leaves its avatar as the camera's target, so the target is cleared before
        // the entities are disposed of.
        SetCameraTarget(nullptr);
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }

    // The host sends a packet to client 0, which then runs its updates until it is handled.
    void HostSends(int id, const std::function<void(TStream&)>& write)
    {
        // The packet has to be made and sent inside Act, so that the host is the current network
        // while it happens.
        session_.Host.Act([&] {
            auto packet = TPacket::Create(id);
            write(*packet->Stream);
            packet->Broadcast(0, nullptr, 1, PacketChannel(id));
        });
        // A packet may end the session, as a kick does. A missing socket therefore counts as
        // handled, and is tested first so that the stream is looked at only while a socket exists.
        const auto handled = [&] {
            return Client().Act([] {
                auto& network = CurrentNetwork();
                return !network.Socket || (network.Stream->PacketCount() == 0 && network.Stream->_recieveListInternal.empty());
            });
        };
        // Once the client's socket has taken the packet, one update handles it.
        PumpUntil([&] {
            return Client().Act([] { return !CurrentNetwork().Socket || !CurrentNetwork().Socket->_packets.empty(); });
        });
        Client().Update();
        EXPECT_TRUE(handled());
    }
    TMachine& Client() { return session_.Client(0); }

    TTempDir temp_;
    TLogCapture log_{"client.log"};
    TLoopbackSession session_{1};
    std::vector<std::string> shown_;
    std::vector<std::pair<int32_t, int32_t>> spawned_;
    std::vector<std::string> paths_;
    std::vector<int32_t> created_;
    std::vector<int32_t> blocks_;
};

TEST_F(ClientSession, ItsOwnAvatarTakesTheCameraAndEverySpawnIsHeard)
{
    // Both entities carry client id 0, so the IsAvatar hook is what tells them apart when their
    // spawns arrive.
    auto avatar = NewEntity<TTestAvatar>();
    avatar->UniqueID = 77;
    avatar->_clientID = 0;
    auto zombie = NewEntity<TTestZombie>();
    zombie->UniqueID = 78;
    zombie->_clientID = 0;
    // The second spawn names client 2 as its spawner, and needs this record to resolve to a client
    // instead of null.
    Client().Act([] { TNetworkClient::Create()->_id = 2; });

    HostSends(PACKET_PLAYER_SPAWN, [](TStream& out) {
        out.WriteInt(78);  // not an avatar
        out.WriteByte(TNetworkClient::NO_SPAWNER);
    });
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().LocalPlayer; }), nullptr);
    // Who has spawned on the map, which a dead team's countdown asks, is what the host's spawns
    // and despawns say: an avatar's spawn counts, another entity's does not.
    const auto hasSpawned = [&] { return Client().Act([] { return CurrentNetwork().LocalClient->_hasSpawned; }); };
    EXPECT_EQ(hasSpawned(), 0);
    HostSends(PACKET_PLAYER_SPAWN, [](TStream& out) {
        out.WriteInt(77);
        out.WriteByte(2);
    });
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().LocalPlayer; }), avatar);
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().LocalClient->_player; }), avatar);
    EXPECT_EQ(GetCameraTarget(), avatar);
    // The zombie's spawn is heard too, as {0, -1}, although it changed neither LocalPlayer nor
    // _hasSpawned.
    EXPECT_EQ(spawned_, (std::vector<std::pair<int32_t, int32_t>>{{0, -1}, {0, 2}}));
    EXPECT_EQ(hasSpawned(), 1);

    // The despawn carries the client's id, 0, and not the avatar's unique id, 77.
    HostSends(PACKET_PLAYER_DESPAWN, [](TStream& out) { out.WriteInt(0); });
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().LocalClient->_player; }), nullptr);
    EXPECT_EQ(hasSpawned(), 0);
}

TEST_F(ClientSession, TheHostsNoticesReachTheRecordsAndTheGame)
{
    // The record is made directly on the client. The ping, rename and disconnection below all find
    // it by id 5, so the disconnection has to come last of the three.
    Client().Act([] { TNetworkClient::Create()->_id = 5; });
    HostSends(PACKET_CLIENT_PING, [](TStream& out) {
        out.WriteInt(5);
        out.WriteInt(64);
    });
    EXPECT_FLOAT_EQ(Client().Act([] { return TNetworkClient::FindByID(5)->_ping; }), 64.0f);
    HostSends(PACKET_NAME_CHANGED, [](TStream& out) {
        out.WriteInt(5);
        WriteWireText(out, "Renamed", TLengthWidth::Int);
    });
    EXPECT_EQ(Client().Act([] { return TNetworkClient::FindByID(5)->_username; }), "Renamed");
    HostSends(PACKET_CLIENT_DISCONNECTED, [](TStream& out) { out.WriteInt(5); });
    EXPECT_EQ(Client().Act([] { return TNetworkClient::FindByID(5); }), nullptr);
    HostSends(PACKET_DYNAMIC_PATH_LIST, [](TStream& out) {
        out.WriteInt(2);
        WriteWireText(out, "east", TLengthWidth::Byte);
        WriteWireText(out, "cellar", TLengthWidth::Byte);
    });
    EXPECT_EQ(paths_, (std::vector<std::string>{"east", "cellar"}));
    HostSends(PACKET_CREATE_OBJECT, [](TStream& out) { out.WriteInt(901); });
    EXPECT_EQ(created_, std::vector<int32_t>{901});
    HostSends(PACKET_SYNC_STATE, [](TStream& out) { out.WriteInt(42); });
    EXPECT_EQ(blocks_, std::vector<int32_t>{42});
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().SyncStateReceived; }), 1);
    // The line carries the new name, which shows that the rename was applied to the record before
    // the disconnection removed it.
    EXPECT_TRUE(log_.Contains("Notified of client 5 (Renamed) disconnection."));
}

// Snapshots travel on a channel of their own and can overtake the join's game state on a lossy
// network; their short block needs the game mode that state brings.
TEST_F(ClientSession, SnapshotsThatOvertakeTheJoinsGameStateAreReadRightAfterIt)
{
    // In the game, as a joining client is while it waits for the host's game state.
    GameEngine = std::make_shared<TGameEngine>();
    GameEngine->_state = std::make_shared<TState>();
    EngineServices().Gameplay.IsGameState = [](const TState*) { return true; };
    // Builds a writer for a snapshot without records: the count, the time, then one int that the
    // LoadGameState hook will record.
    const auto snapshotWithBlock = [](int32_t block) {
        return [block](TStream& out) {
            out.WriteInt(0);  // no records
            out.WriteInt(1000);
            out.WriteInt(block);
        };
    };
    HostSends(PACKET_WORLD_STATE, snapshotWithBlock(7));
    HostSends(PACKET_WORLD_STATE, snapshotWithBlock(8));
    EXPECT_TRUE(blocks_.empty()) << "held until the game state came";
    HostSends(PACKET_SYNC_STATE, [](TStream& out) { out.WriteInt(42); });
    // The game state's 42 comes first, then the held blocks in the order they arrived. HostSends
    // has already checked that the stream was empty, so the two snapshots were not simply left
    // unread there.
    EXPECT_EQ(blocks_, (std::vector<int32_t>{42, 7, 8}));
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().Snapshots.size(); }), 2u);
    HostSends(PACKET_WORLD_STATE, snapshotWithBlock(9));
    EXPECT_EQ(blocks_, (std::vector<int32_t>{42, 7, 8, 9})) << "read as it comes once synchronised";
}

TEST_F(ClientSession, ACountBeyondThePacketIsRefusedAndTheSessionGoesOn)
{
    // Neither packet has any entries behind its count: one claims a million, the other a negative
    // number. The client list must keep its single record and the socket must stay open.
    HostSends(PACKET_CLIENT_LIST, [](TStream& out) { out.WriteInt(1000000); });
    HostSends(PACKET_DYNAMIC_PATH_LIST, [](TStream& out) { out.WriteInt(-1); });
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().ClientList.Count(); }), 1u);
    EXPECT_TRUE(Client().Act([] { return CurrentNetwork().Socket != nullptr; }));
    EXPECT_TRUE(log_.HasLineWith("packet 6 is malformed, its count does not fit"));
}

TEST_F(ClientSession, AKickShowsItsReasonAndEndsTheSession)
{
    HostSends(PACKET_KICK, [](TStream& out) { WriteWireText(out, "Vote passed.", TLengthWidth::Int); });
    EXPECT_EQ(shown_, std::vector<std::string>{"Error: Vote passed."});
    // The kick is handled within the one update HostSends makes, so the socket is already gone
    // here.
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().Socket; }), nullptr);
}

TEST_F(ClientSession, AHostThatGoesAwayEndsTheSessionWithAMessage)
{
    session_.Host.Act([] { CurrentNetwork().Close(); });
    // Closing the host takes time to reach the client. The update below can report the loss only
    // once the socket reads as disconnected, so the test stops here if that never happens.
    ASSERT_TRUE(PumpUntil([&] { return Client().Act([] { return ENet_SocketConnected(CurrentNetwork().Socket) == 0; }); }));
    Client().Update();
    EXPECT_EQ(shown_, std::vector<std::string>{"Error: Lost connection to server."});
    EXPECT_EQ(Client().Act([] { return CurrentNetwork().Socket; }), nullptr);
    EXPECT_TRUE(log_.Contains("Server disconnected."));
}

// Joins where nobody answers, on a clock that runs a hundred times fast.
class UnansweredJoin : public testing::Test {
protected:
    UnansweredJoin()
    {
        // The start is captured by value because the clock source outlives this constructor. After
        // 50 real milliseconds the clock has moved on by 5000, from 1000 to 6000, so a five-second
        // wait passes in a twentieth of a second. Members are constructed before this body runs,
        // so client_ is made before the fast clock is set.
        const auto start = std::chrono::steady_clock::now();
        SetClockSource([start] {
            return 1000 + 100 * std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        });
        NetworkConfig().STUN_Hostname = "";
        server_->Name = "Nobody";
        server_->IP = "127.0.0.1";
        server_->Port = FreeUdpPort();
    }
    ~UnansweredJoin() override
    {
        // A destructor's body runs before the members are destroyed, so client_ is torn down with
        // the fast clock already removed.
        SetClockSource(nullptr);
        NetworkConfig() = TGameINIFile{};
    }

    TTempDir temp_;
    std::shared_ptr<TGameInfo> server_ = std::make_shared<TGameInfo>();
    TMachine client_{"client"};
};

TEST_F(UnansweredJoin, NoHostEndsWithTwoAndNoSession)
{
    TLogCapture log("unanswered.log");
    EXPECT_EQ(client_.Act([&] { return CurrentNetwork().ConnectToServer(server_); }), TNetwork::CONNECT_FAILED);
    EXPECT_EQ(client_.Act([] { return CurrentNetwork().Socket; }), nullptr);
    // Beyond the client's own pointer being null, the list of sockets must be empty, so the failed
    // attempt has left none behind.
    EXPECT_TRUE(TENetSocket::Sockets().IsEmpty());
    EXPECT_TRUE(log.Contains("Connecting to server 'Nobody' (127.0.0.1:" + std::to_string(server_->Port) + ")..."));
    EXPECT_TRUE(log.Contains("Failed to connect."));
}

// Does without the fixture because its fast clock would shrink the waits, and a quick return would
// then prove nothing about the key.
TEST(UnansweredJoinOnTheRealClock, EscapeGivesUpAtOnce)
{
    TTempDir temp;
    NetworkConfig().STUN_Hostname = "";
    auto server = std::make_shared<TGameInfo>();
    server->IP = "127.0.0.1";
    server->Port = FreeUdpPort();
    TMachine client{"client"};
    // The key goes down before the call, since ConnectToServer keeps this thread busy until the
    // attempt ends.
    CurrentInput().KeyEvent(27, true);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Act([&] { return CurrentNetwork().ConnectToServer(server); }), TNetwork::CONNECT_FAILED);
    // Giving up and timing out both return CONNECT_FAILED, so the elapsed time is what tells them
    // apart. Two seconds is less than a single wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000))
        << "not one of the five-second waits";
    // Input and configuration are shared by the whole process, so the key must not stay down for a
    // later test.
    CurrentInput().FlushKeys();
    NetworkConfig() = TGameINIFile{};
}

}  // namespace
