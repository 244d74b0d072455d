// The whole join road against real processes, inside a network namespace of the test's own
// that holds only loopback: stund, drovask-master and a dedicated `drovask -server 1`; this test
// process joins as a player (headless, from the server list), Python ENet peers that do not
// play by the rules come and go, and a firewall in the namespace makes a join go through the
// hole punch the master brokers. The outer tests start this program again inside the
// namespace, where the inner tests run.
#include "engine/core/engine_services.h"
#include "engine/game_ini_file.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/log_capture.h"
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "frontend/profile/profile.h"
#include "net/game_info.h"
#include "net/master_client_services.h"
#include "net/master_messages.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/participant_profile.h"
#include "net/pumping_wait.h"
#include "net/session_wiring.h"
#include "net/udp_socket.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "support/game_server_process.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"
#include "support/python_peer.h"
#include "support/deadlines.h"
#include "support/stun_server.h"
#include "support/temp_dir.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The outer tests hand this name to the rerun and the inner fixture asks for it, so both sides
// have to use the same one.
constexpr const char* SESSION_NAMESPACE_VARIABLE = "DROVASK_SESSION_NAMESPACE";
constexpr int NAMESPACE_GAME_PORT = 12345;
constexpr int STUN_PORT = 3478;
const std::string HOSTILE_PEER = DROVASK_TEST_DATA_DIR "/session_peer/hostile_joiner.py";
// A dedicated server's start includes the port-mapping discovery and the NAT tests.
constexpr int SERVER_START_TIMEOUT = PROGRAM_START_DEADLINE_MS;

// The pattern picks the inner test by the start of its name; renaming an inner test means changing
// its pattern here too.
TEST(SessionNamespace, JoinPlayAndLeaveADedicatedServer) { ExpectInnerTestsPass(SESSION_NAMESPACE_VARIABLE, "SessionInNamespace.JoinsPlays*", 1); }
TEST(SessionNamespace, APortInUseEndsTheServer) { ExpectInnerTestsPass(SESSION_NAMESPACE_VARIABLE, "SessionInNamespace.APortInUse*", 1); }
TEST(SessionNamespace, AFirewalledHostIsReachedThroughAPunch)
{
    // This tells only that the tool is there. Whether its rules may be set shows inside the
    // namespace, where the inner test skips by itself.
    if (!OnPath("nft")) GTEST_SKIP() << "needs nftables";
    ExpectInnerTestsPass(SESSION_NAMESPACE_VARIABLE, "SessionInNamespace.AFirewalledHost*", 1);
}

// Inside: stund on 3478, the master, this process as a player with the game's data.
class SessionInNamespace : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(SESSION_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs only inside the namespace its outer test makes";
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterGraphicsClasses();
        RegisterWorldClasses();
        RegisterWorldObjectClasses();
        RegisterMasterClasses();
        InstallPakStreamFactory();
        gameData_ = LoadPakFile(GameDataArchive(), "", 0);
        ASSERT_TRUE(stun_.Start(STUN_PORT, STUN_PORT + 1)) << "stund";
        // The database lies in this test's own directory, so the master starts with no servers
        // left from another run.
        master_ = std::make_unique<TMasterProcess>((temp_.Path() / "master.db").string());
        ASSERT_TRUE(master_->Started());

        WireSessionServices();
        // The player's profile travels in its record, as a real game's does.
        auto profile = std::make_shared<TProfile>();
        // New makes an empty profile on each call, while Local keeps handing out the one made
        // above.
        ParticipantProfileServices().New = [] { return std::make_shared<TProfile>(); };
        ParticipantProfileServices().Local = [profile]() -> std::shared_ptr<TParticipantProfile> { return profile; };
        EngineServices().Network.PumpSockets = ENet_UpdateSockets;
        auto& master = MasterClientServices();
        master.GameName = [] { return std::string("Drovask"); };
        master.Username = [] { return std::string("Tester"); };
        master.PumpEvents = PumpSocketsAndWindow;
        // A headless run has nobody to close a box, so the texts are collected as "title: text"
        // and the tests compare the whole list.
        EngineServices().Menus.MessageBox = [this](const std::string& text, const std::string& title) {
            shown_.push_back(title + ": " + text);
        };
        TGameINIFile& config = NetworkConfig();
        config.Profile_Username = "Tester";
        config.STUN_Hostname = "127.0.0.1";
        config.STUN_Port = STUN_PORT;
        // The port comes from the running master, so this has to follow its start, and the client
        // registers over the connection made here.
        ASSERT_EQ(TGameInfo::Connect("127.0.0.1", master_->Port), 1);
        TGameInfo::RegisterClient();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skipped, so the same question is asked again:
        // outside the namespace no session or master connection was opened.
        if (!InsideTestNamespace(SESSION_NAMESPACE_VARIABLE)) return;
        CurrentNetwork().Close();
        TGameInfo::Disconnect();
        ParticipantProfileServices() = TParticipantProfileServices{};
    }

    static std::string GameDataArchive()
    {
        return (std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "data" / "game.dat").string();
    }
    // Starts a server and returns at once; a test that needs it hosting waits for its "Hosting
    // server" line first. Each call gets a home directory of its own (home1, home2 and so on), so
    // servers do not share files there. The caller's switches go before the common ones.
    std::unique_ptr<TGameServerProcess> StartServer(std::vector<std::string> switches = {})
    {
        const std::string home = (temp_.Path() / ("home" + std::to_string(++servers_))).string();
        std::filesystem::create_directories(home);
        // With its log on, its lines also come on its standard output.
        switches.insert(switches.end(), {"-log", "1", "-msthost", "127.0.0.1", "-mstport", std::to_string(master_->Port), "-port",
                                         std::to_string(NAMESPACE_GAME_PORT), "-stunhost", "127.0.0.1", "-stunport",
                                         std::to_string(STUN_PORT), "-servername", "Yard Party"});
        return std::make_unique<TGameServerProcess>(home, switches);
    }
    // The server as the master lists it, once it is there.
    std::shared_ptr<TGameInfo> ListedServer() { return ListedGameNamed("Yard Party"); }
    // Our machine's main loop: sockets, then the session.
    static void Step()
    {
        // Sockets go first so that the session's update finds the packets that have just come in.
        ENet_UpdateSockets();
        CurrentNetwork().Update();
    }
    static bool StepUntil(const std::function<bool()>& condition, int timeoutMs = REACTION_DEADLINE_MS)
    {
        return PumpUntil(condition, Step, timeoutMs);
    }

    // Members are destroyed in reverse order, so the directory outlives the master whose database
    // lies in it.
    TTempDir temp_;
    // Kept as a member because the join test disposes it and loads it again to change the order of
    // the archives.
    std::shared_ptr<TPakFile> gameData_;
    StunServer stun_;
    std::unique_ptr<TMasterProcess> master_;
    std::vector<std::string> shown_;
    int servers_ = 0;
};

// One run of the hostile script: what it is started with after the port, and what each end should
// then report. ServerLogs holds words looked for in the server's output.
struct THostileVisit {
    std::vector<std::string> Arguments;  // mode and password
    std::vector<std::string> PeerSees;   // its replies and the end, in order
    std::vector<std::string> ServerLogs;
};

TEST_F(SessionInNamespace, JoinsPlaysWithHostilePeersAroundAndLeaves)
{
    auto server = StartServer({"-password", "sesame"});
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));

    const auto listed = ListedServer();
    ASSERT_TRUE(listed) << "the master lists the server";
    EXPECT_EQ(listed->MapName, "start");
    EXPECT_EQ(listed->Port, NAMESPACE_GAME_PORT);
    EXPECT_EQ(listed->PasswordProtected, 1);
    EXPECT_EQ(listed->MaxPlayerCount, 4);

    TLogCapture log("player.log");
    // The server was started with "sesame", so getting in with capitals shows that the password's
    // case does not matter.
    listed->Password = "SESAME";
    ASSERT_EQ(CurrentNetwork().ConnectToServer(listed), 0);
    TNetwork& session = CurrentNetwork();
    // An accepted join is only the beginning: the map, the game state, the snapshots and the pongs
    // arrive while the session is stepped. Waiting for them here means the visits below meet a
    // player who is fully in the game.
    ASSERT_TRUE(StepUntil([&] {
        return session.LoadedMap == "start" && session.SyncStateReceived == 1 && !session.Snapshots.empty() &&
               session.PingSamples.size() >= 2;
    }, PROGRAM_START_DEADLINE_MS)) << "the map after its hash check, the game state, snapshots and pongs: map '" << session.LoadedMap
                                  << "', sync " << session.SyncStateReceived << ", " << session.Snapshots.size()
                                  << " snapshots, " << session.PingSamples.size() << " pongs";
    // The player has id 0, which is why the peers below appear as client 1. The list's single
    // entry is the player's own record, although the log says the list received from the host held
    // 0 clients.
    EXPECT_EQ(session.LocalClient->_id, 0);
    EXPECT_EQ(session.ClientList.Count(), 1u);
    EXPECT_GT(session.Ping, 0.0f);
    EXPECT_TRUE(server->WaitForLine("Tester joined the game.", REACTION_DEADLINE_MS, Step));

    // A wrong version is answered with 4, a wrong password with 3 and an accepted join with 0. The
    // garbage, oversized and early visits are closed without a reply. The flood visit brings the
    // right password because its packets must come from a participant who was let in.
    const std::vector<THostileVisit> visits = {
        {{"version"}, {"REPLY 4", "CLOSED"}, {"connection was ignored, version was incorrect (client version:'322')."}},
        {{"password"}, {"REPLY 3", "CLOSED"}, {"Client 1 (Hostile) connection was ignored, password was incorrect."}},
        {{"garbage"}, {"CLOSED"}, {"connection was ignored, its first packet was not a join request."}},
        {{"oversized"}, {"CLOSED"}, {"connection was ignored, its join request does not hold what it announces."}},
        {{"early"}, {"CLOSED"}, {"connection was ignored, its first packet was not a join request."}},
        {{"flood", "sesame"},
         {"REPLY 0", "CLOSED"},
         {"a client may not send packet 2.", "it keeps sending invalid packets.", "Client 1 (Hostile) disconnected."}},
    };
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.Arguments.front());
        std::vector<std::string> arguments = {std::to_string(NAMESPACE_GAME_PORT)};
        arguments.insert(arguments.end(), visit.Arguments.begin(), visit.Arguments.end());
        TPythonPeer peer(HOSTILE_PEER, arguments);
        // Our own session is stepped while the script runs; without that the player would fall
        // silent and could be dropped for a reason that has nothing to do with the peer.
        ASSERT_TRUE(peer.RunUntilDone(Step));
        // Whatever else the script prints is left out, so the comparison covers just the replies
        // and the end, in their order.
        std::vector<std::string> seen;
        for (const auto& line : peer.Lines)
            if (line.rfind("REPLY", 0) == 0 || line == "CLOSED") seen.push_back(line);
        EXPECT_EQ(seen, visit.PeerSees);
        for (const auto& words : visit.ServerLogs) EXPECT_TRUE(server->WaitForLine(words, REACTION_DEADLINE_MS, Step)) << words;
    }
    EXPECT_FALSE(server->HasLine("open sesame")) << "a tried password is never logged";

    // The player was served all along, and still is: a new ping answered, a new snapshot.
    const int64_t pingDue = session.NextPingTime;
    const auto lastSnapshot = session.GetLastSnapshot();
    ASSERT_TRUE(StepUntil([&] {
        return session.NextPingTime > pingDue && session.PingSendTimes.empty() && session.GetLastSnapshot() != lastSnapshot;
    }));
    EXPECT_TRUE(session.Socket && ENet_SocketConnected(session.Socket));
    EXPECT_EQ(session.ClientList.Count(), 1u) << "the flooding participant came and went";

    session.Close();
    // The session is closed, so from here just the sockets are pumped. The next two checks do not
    // wait, because those lines are expected to be out by the time the game finishes.
    EXPECT_TRUE(server->WaitForLine("Finishing game ...", REACTION_DEADLINE_MS, ENet_UpdateSockets));
    EXPECT_TRUE(server->HasLine("Client 0 (Tester) disconnected."));
    EXPECT_TRUE(server->HasLine("Tester left the game."));
    EXPECT_TRUE(shown_.empty());

    // Another copy of the start map, found before the game's own: the join goes through, the
    // map does not.
    auto map = gameData_->GetFileBank("Bin\\Maps\\start.map");
    ASSERT_TRUE(map);
    // One more byte changes the file's hash while its path stays the same.
    map->Bytes.push_back(0);
    const std::string copyPath = (temp_.Path() / "copy.pak").string();
    auto builder = TPakFile::Create();
    builder->AddFile("Bin\\Maps\\start.map", map);
    ASSERT_EQ(builder->Save(copyPath), 1);
    builder->Dispose();
    // The order decides which copy is found: the game's archive is taken out and loaded again
    // after the copy, so the copy comes first in the search.
    gameData_->Dispose();
    auto copy = LoadPakFile(copyPath, "", 0);
    gameData_ = LoadPakFile(GameDataArchive(), "", 0);
    // The result is still 0 because the hash is compared after the join was accepted; the mismatch
    // shows up later as a closed socket.
    ASSERT_EQ(CurrentNetwork().ConnectToServer(listed), 0);
    EXPECT_TRUE(StepUntil([&] { return !session.Socket; }));
    // The list was empty before this join, so exactly one box came up. It names the game's own
    // archive, not the copy that differs.
    EXPECT_EQ(shown_, std::vector<std::string>{"Error: File miss-match between client and server inside mod '" +
                                               gameData_->Description + " - " + gameData_->PakVersion + "'."});
    EXPECT_TRUE(server->WaitForLine("Client 0 (Tester) disconnected.", REACTION_DEADLINE_MS, ENet_UpdateSockets));
    copy->Dispose();

    // Taken once at the end, so the lines of both joins are in it.
    const auto lines = log.Lines();
    auto holds = [&](const std::string& words) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(holds("Recieved client list contained 0 clients."));
    EXPECT_TRUE(holds("Notified of client 1 (Hostile) connection."));
    EXPECT_TRUE(holds("Notified of client 1 (Hostile) disconnection."));
    EXPECT_TRUE(holds("Disconnected, wrong file hash for map 'start'."));
}

TEST_F(SessionInNamespace, APortInUseEndsTheServer)
{
    // Held until the test ends, so the port stays taken for the whole of the server's start.
    const auto holder = TUdpSocket::Bind("", NAMESPACE_GAME_PORT);
    ASSERT_TRUE(holder);
    auto server = StartServer();
    // The result is empty if the server still runs at the deadline, so it is checked before it is
    // read.
    const auto status = server->WaitForExit(SERVER_START_TIMEOUT);
    ASSERT_TRUE(status) << "it ends by itself";
    EXPECT_NE(*status, 0);
    EXPECT_TRUE(server->HasLine("[FATAL]Unable to open listening port."));
    EXPECT_FALSE(server->HasLine("Hosting server on port"));
}

TEST_F(SessionInNamespace, AFirewalledHostIsReachedThroughThePunchTheMasterBrokers)
{
    // New datagrams toward the game port are dropped: only a flow the host began gets in.
    for (const std::vector<std::string>& rule :
         {std::vector<std::string>{"nft", "add", "table", "inet", "punch"},
          std::vector<std::string>{"nft", "add", "chain", "inet", "punch", "input",
                                   "{ type filter hook input priority 0; }"},
          std::vector<std::string>{"nft", "add", "rule", "inet", "punch", "input", "udp", "dport",
                                   std::to_string(NAMESPACE_GAME_PORT), "ct", "state", "new", "drop"}}) {
        // The rules run in order, as the chain needs its table and the rule needs its chain.
        // Nothing removes them afterwards: they belong to the network namespace and go with it.
        auto nft = TProcess::Create(rule);
        if (!nft || nft->Wait() != 0) GTEST_SKIP() << "nftables rules are not allowed here";
    }
    auto server = StartServer();
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    const auto listed = ListedServer();
    ASSERT_TRUE(listed);

    TLogCapture log("punch.log");
    // Four times fast: the five-second direct attempt takes a little over one.
    const auto realStart = std::chrono::steady_clock::now();
    // Only this process runs fast; the server and the master keep their own time. After 1250 real
    // ms this clock has moved by 5000 and reads 6000.
    SetClockSource([realStart] {
        return 1000 + 4 * std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart).count();
    });
    const int64_t started = MilliSecs();
    const int result = CurrentNetwork().ConnectToServer(listed);
    const int64_t took = MilliSecs() - started;
    // Put back before the first assertion, since a failed ASSERT leaves the test at once and the
    // fast clock would stay.
    SetClockSource(nullptr);
    ASSERT_EQ(result, 0);
    // Measured on the fast clock. A shorter time would mean that the direct attempt got through
    // and the punch was never needed; the log line below shows that the punch was asked for.
    EXPECT_GE(took, 5000) << "the direct attempt was dropped";
    EXPECT_TRUE(log.HasLineWith("Recieved message type 'TStartPunchRequestMessage'"));
    EXPECT_TRUE(server->WaitForLine("Tester joined the game.", REACTION_DEADLINE_MS, Step));
}

}  // namespace
