// A dedicated server's start and end as an admin meets them, with the real programs inside a
// network namespace of the test's own that holds only loopback (the master, `drovask -server 1`,
// a Python ENet peer as its player): a map that would not load ends the server at once with an
// error that names the map and what is wrong, before it asks the master or searches for a
// router, and nothing is hosted; Ctrl+C (SIGINT) or SIGTERM
// ends a hosting server as closing its window does (its player is told, the master is told, the
// log is closed), and the settings it was given as switches stay out of the configuration file
// it shares with the player's game; a port that is no whole number from 1 to 65535 ends it
// before it opens anything; two servers started in one second from one program folder keep a
// log file each.
// The outer tests start this program again inside the namespace, where the inner tests run.
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "net/game_info.h"
#include "net/master_messages.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "support/deadlines.h"
#include "support/game_server_process.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"
#include "support/net_machines.h"
#include "support/program_folder.h"
#include "support/python_peer.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* SERVER_LIFECYCLE_NAMESPACE_VARIABLE = "DROVASK_SERVER_LIFECYCLE_NAMESPACE";
constexpr int GAME_PORT = 12345;
const std::string JOINING_PEER = DROVASK_TEST_DATA_DIR "/session_peer/hostile_joiner.py";

TEST(ServerLifecycleNamespace, AMapThatWouldNotLoadEndsTheServerBeforeItHosts)
{
    ExpectInnerTestsPass(SERVER_LIFECYCLE_NAMESPACE_VARIABLE, "ServerLifecycleInNamespace.AMapThatWouldNotLoad*", 1);
}
TEST(ServerLifecycleNamespace, APortThatIsNotOneEndsTheServerAtOnce)
{
    ExpectInnerTestsPass(SERVER_LIFECYCLE_NAMESPACE_VARIABLE, "ServerLifecycleInNamespace.APortThatIsNotOne*", 1);
}
TEST(ServerLifecycleNamespace, AStopSignalEndsTheServerAsClosingItsWindowDoes)
{
    ExpectInnerTestsPass(SERVER_LIFECYCLE_NAMESPACE_VARIABLE, "ServerLifecycleInNamespace.AStopSignalEnds*", 1);
}
TEST(ServerLifecycleNamespace, AStopSignalIsAnsweredInTheTerminalWithoutALog)
{
    ExpectInnerTestsPass(SERVER_LIFECYCLE_NAMESPACE_VARIABLE, "ServerLifecycleInNamespace.AStopSignalIsAnswered*", 1);
}
TEST(ServerLifecycleNamespace, TwoServersStartedInOneSecondKeepALogEach)
{
    ExpectInnerTestsPass(SERVER_LIFECYCLE_NAMESPACE_VARIABLE, "ServerLifecycleInNamespace.TwoServersStartedInOneSecond*", 1);
}

class ServerLifecycleInNamespace : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(SERVER_LIFECYCLE_NAMESPACE_VARIABLE))
            GTEST_SKIP() << "runs only inside the namespace its outer test makes";
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterMasterClasses();
        InstallPakStreamFactory();
        master_ = std::make_unique<TMasterProcess>((temp_.Path() / "master.db").string());
        ASSERT_TRUE(master_->Started());
    }
    void TearDown() override
    {
        if (InsideTestNamespace(SERVER_LIFECYCLE_NAMESPACE_VARIABLE)) TGameInfo::Disconnect();
    }

    // A server as an admin starts it, in a home of its own, with its log on (its lines then
    // also come on its standard output); no router to ask and no STUN server to wait for.
    // program: the game in a program folder of the test's own, else the built one.
    std::unique_ptr<TGameServerProcess> StartServer(const std::string& home, std::vector<std::string> switches,
                                                    const std::string& program = DROVASK_GAME_EXE)
    {
        switches.insert(switches.end(), {"-log", "1"});
        return StartServerWithoutLog(home, switches, program);
    }
    // The same as an admin starts it without "-log": only the lines meant for the terminal.
    // The test's own switches come last, so they override these.
    std::unique_ptr<TGameServerProcess> StartServerWithoutLog(const std::string& home, std::vector<std::string> switches,
                                                              const std::string& program = DROVASK_GAME_EXE)
    {
        std::filesystem::create_directories(temp_.Path() / home);
        switches.insert(switches.begin(), {"-msthost", "127.0.0.1", "-mstport", std::to_string(master_->Port), "-port",
                                           std::to_string(GAME_PORT), "-upnp", "0", "-stunhost", ""});
        return std::make_unique<TGameServerProcess>((temp_.Path() / home).string(), switches, program);
    }
    std::string ConfigurationOf(const std::string& home) const
    {
        return LoadText((temp_.Path() / home / ".local/share/Drovask/cfg/drovask.ini").string());
    }
    static std::string ShippedConfiguration()
    {
        return LoadText((std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "cfg" / "drovask.ini").string());
    }

    TTempDir temp_;
    std::unique_ptr<TMasterProcess> master_;
};

void Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

TEST_F(ServerLifecycleInNamespace, AMapThatWouldNotLoadEndsTheServerBeforeItHosts)
{
    // The shipped start map cut short, and bytes that are no map at all.
    auto gameData = LoadPakFile((std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "data" / "game.dat").string(), "", 0);
    ASSERT_TRUE(gameData);
    auto startMap = gameData->GetFileBank("Bin\\Maps\\start.map");
    ASSERT_TRUE(startMap);
    const std::string truncated = (temp_.Path() / "truncated.map").string();
    ASSERT_TRUE(SaveBytes(truncated, startMap->Bytes.data(), startMap->Bytes.size() / 2));
    std::string noise(20000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
    const std::string random = (temp_.Path() / "random.map").string();
    ASSERT_TRUE(SaveBytes(random, noise.data(), noise.size()));
    gameData->Dispose();

    const struct {
        std::string map, reason;
    } cases[] = {
        {"nosuchmap", " (pak::Bin\\Maps\\nosuchmap.map): the game has no map of that name."},
        {random, ": it is not a map file."},
        {truncated, ": it is damaged ("},
    };
    int home = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // With a router to ask, as a server starts by default: the map is checked before the search.
        auto server = StartServer("home" + std::to_string(++home), {"-map", c.map, "-upnp", "1"});
        const auto status = server->WaitForExit(PROGRAM_START_DEADLINE_MS);
        ASSERT_TRUE(status) << "it ends by itself";
        EXPECT_NE(*status, 0);
        EXPECT_TRUE(server->HasLine("[FATAL]Unable to load map '" + c.map + "'" + c.reason));
        EXPECT_FALSE(server->HasLine("Start-up phase 'port mapping'")) << "no router was searched for";
        EXPECT_FALSE(server->HasLine("Start-up phase 'master server'")) << "nor the master asked";
        EXPECT_FALSE(server->HasLine("Hosting server on port"));
    }
}

// Before it asks the master, a router or a STUN server anything: a line that names the
// setting and the value, a failure status, and nothing hosted.
TEST_F(ServerLifecycleInNamespace, APortThatIsNotOneEndsTheServerAtOnce)
{
    const std::string notAPort = ", which is not a port: a port is a number from 1 to 65535.";
    const struct {
        std::string option, value, setting, written;
    } cases[] = {
        {"-port", "99999", "Game:Port (-port)", "99999"},
        {"-mstport", "0", "Master:Port (-mstport)", "0"},
        {"-stunport", "-1", "STUN:Port (-stunport)", "-1"},
        {"-port", "12x", "Game:Port (-port)", "'12x'"},
        {"-ircport", "abc", "IRC:Port (-ircport)", "'abc'"},  // though only a game chats
    };
    int home = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " " + c.value);
        auto server = StartServer("ports" + std::to_string(++home), {"-map", "start", c.option, c.value});
        const auto status = server->WaitForExit(PROGRAM_START_DEADLINE_MS);
        ASSERT_TRUE(status) << "it ends by itself";
        EXPECT_NE(*status, 0);
        EXPECT_TRUE(server->HasLine("[FATAL]" + c.setting + " is " + c.written + notAPort)) << server->LastLines(5);
        EXPECT_FALSE(server->HasLine("Start-up phase 'master server'"));
        EXPECT_FALSE(server->HasLine("Hosting server on port"));
    }
}

TEST_F(ServerLifecycleInNamespace, AStopSignalEndsTheServerAsClosingItsWindowDoes)
{
    ASSERT_EQ(TGameInfo::Connect("127.0.0.1", master_->Port), 1);
    TGameInfo::RegisterClient();  // the master lists the servers of the requester's version
    for (const int signal : {SIGINT, SIGTERM}) {
        const std::string name = "Stopped by " + std::to_string(signal);
        SCOPED_TRACE(name);
        const std::string home = "home" + std::to_string(signal);
        // The switches a hosted game's server is started with: that game's settings only.
        auto server = StartServer(home, {"-map", "start", "-servername", name, "-closeonnoclients", "1"});
        ASSERT_TRUE(server->WaitForLine("Hosting server on port", PROGRAM_START_DEADLINE_MS));
        ASSERT_TRUE(ListedGameNamed(name)) << "the master lists it";
        TPythonPeer player(JOINING_PEER, {std::to_string(GAME_PORT), "stay"});
        ASSERT_TRUE(player.RunUntilLine("REPLY", Idle));
        ASSERT_NE(std::find(player.Lines.begin(), player.Lines.end(), "REPLY 0"), player.Lines.end()) << "joined";

        kill(server->Process->Pid(), signal);
        const auto status = server->WaitForExit(REACTION_DEADLINE_MS);
        ASSERT_TRUE(status) << "it ends";
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(server->HasLine("Asked to stop by a signal, shutting down."));
        EXPECT_TRUE(server->HasLine("Unregistering server with master server ..."));
        EXPECT_TRUE(server->HasLine("Closing log."));
        ASSERT_TRUE(player.RunUntilDone(Idle));
        EXPECT_NE(std::find(player.Lines.begin(), player.Lines.end(), "CLOSED"), player.Lines.end())
            << "the player was told, not left to notice the silence";
        const auto unlisted = [&] {
            for (const auto& game : TGameInfo::GetGames({}))
                if (game->Name == name) return false;
            return true;
        };
        EXPECT_TRUE(PumpUntil(unlisted, Idle, REACTION_DEADLINE_MS)) << "the master forgot it";
        EXPECT_EQ(ConfigurationOf(home), ShippedConfiguration()) << "the switches stay out of the player's file";
    }
}

TEST_F(ServerLifecycleInNamespace, AStopSignalIsAnsweredInTheTerminalWithoutALog)
{
    auto server = StartServerWithoutLog("quiet", {"-map", "start"});
    ASSERT_TRUE(server->WaitForLine("Hosting server on port", PROGRAM_START_DEADLINE_MS));
    kill(server->Process->Pid(), SIGINT);
    const auto status = server->WaitForExit(REACTION_DEADLINE_MS);
    ASSERT_TRUE(status) << "it ends";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(server->HasLine("Asked to stop by a signal, shutting down.")) << "the terminal is told why it ended";
}

// The second a log file's name was taken in: the name without the " (2)" of a later taker.
std::string SecondOfLog(const std::string& name)
{
    std::string second = name.substr(0, name.rfind(".Log"));
    if (second.ends_with(")")) second.erase(second.rfind(" ("));
    return second;
}

// A server whose configuration file is a named pipe stops at reading it, just before it names
// its log, until the test writes the file. The pipe opened for writing once its server reads;
// -1 when it does not within the start's deadline.
int OpenOnceItsServerReads(const std::filesystem::path& pipe, TGameServerProcess& server)
{
    int fd = -1;
    WaitUntil([&] {
        // Without a reader the open fails at once (ENXIO) instead of waiting for one.
        fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 || errno != ENXIO || !server.Process->Running();
    }, PROGRAM_START_DEADLINE_MS);
    return fd;
}

// Two servers started together from one program folder keep a log file each: the one named for
// the second, and the next free name. Each is held at its configuration until both are there and
// a second begins, so they name their logs moments apart within it; should one of them still take
// longer than the rest of that second, nothing is shown and they start again.
TEST_F(ServerLifecycleInNamespace, TwoServersStartedInOneSecondKeepALogEach)
{
    const std::filesystem::path folder = temp_.Path() / "program";
    const std::string program = ProgramInFolder(folder);
    const std::string configuration = ShippedConfiguration();
    const int ports[] = {GAME_PORT, GAME_PORT + 1};
    std::filesystem::path pipes[2];
    for (int i = 0; i < 2; ++i) {
        pipes[i] = temp_.Path() / ("home" + std::to_string(i)) / ".local/share/Drovask/cfg/drovask.ini";
        std::filesystem::create_directories(pipes[i].parent_path());
        ASSERT_EQ(mkfifo(pipes[i].c_str(), 0600), 0);
    }
    const auto hosting = [](int port) { return "Hosting server on port " + std::to_string(port) + "..."; };
    constexpr int MOST_STARTS = 5;
    for (int start = 1; start <= MOST_STARTS; ++start) {
        std::filesystem::remove_all(folder / "logs");
        std::unique_ptr<TGameServerProcess> servers[2];
        int held[2];
        for (int i = 0; i < 2; ++i)
            servers[i] = StartServer("home" + std::to_string(i), {"-map", "start", "-port", std::to_string(ports[i])}, program);
        for (int i = 0; i < 2; ++i) ASSERT_GE(held[i] = OpenOnceItsServerReads(pipes[i], *servers[i]), 0) << "server " << i;
        // Let go as a second begins, both have nearly all of it to name their logs.
        std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now()));
        for (const int fd : held) {
            EXPECT_EQ(write(fd, configuration.data(), configuration.size()), static_cast<ssize_t>(configuration.size()));
            close(fd);
        }
        // A server's log lines come on its output too, the first once it has its file.
        for (auto& server : servers) ASSERT_TRUE(server->WaitForLine("Log initalized on", PROGRAM_START_DEADLINE_MS));
        std::set<std::string> names, seconds;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "logs")) {
            names.insert(entry.path().filename().string());
            seconds.insert(SecondOfLog(entry.path().filename().string()));
        }
        if (seconds.size() > 1) continue;

        for (int i = 0; i < 2; ++i) ASSERT_TRUE(servers[i]->WaitForLine(hosting(ports[i]), PROGRAM_START_DEADLINE_MS));
        // Ended, each has written its last line to its file.
        for (auto& server : servers) server.reset();
        const std::string second = *seconds.begin();
        ASSERT_EQ(names, (std::set<std::string>{second + ".Log", second + " (2).Log"}));
        std::set<int> hosted;
        for (const auto& name : names) {
            const std::string log = LoadText((folder / "logs" / name).string());
            const bool first = log.find(hosting(ports[0])) != std::string::npos;
            const bool other = log.find(hosting(ports[1])) != std::string::npos;
            EXPECT_NE(first, other) << name << " holds the lines of one server:\n" << log;
            hosted.insert(first ? ports[0] : ports[1]);
        }
        EXPECT_EQ(hosted.size(), 2u) << "each server's lines are in a file";
        return;
    }
    FAIL() << "in " << MOST_STARTS << " starts the two servers never named their logs in one second";
}

}  // namespace
