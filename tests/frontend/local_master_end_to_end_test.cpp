// The local master server that the start script brings up is a service of its own: a
// dedicated server started through the script (as `./run.sh -server 1` starts one) brings
// the master up; another server and a game started through the script as well (which finds
// the master there) play together; the first server stops, and the master stays, still lists
// the other server, and the game plays on in it. The stop script ends the master. All of it
// on an X display and in a network namespace of the test's own, with a home of its own.
#include "net/game_info.h"
#include "support/game_server_process.h"
#include "support/net_machines.h"
#include "support/windowed_game.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr const char* LOCAL_MASTER_NAMESPACE_VARIABLE = "DROVASK_LOCAL_MASTER_NAMESPACE";
constexpr int MASTER_PORT = 57898;

TEST(LocalMasterNamespace, StoppingTheServerThatStartedTheMasterEndsNoOtherGame)
{
    ExpectWindowedGameTestPasses(LOCAL_MASTER_NAMESPACE_VARIABLE, "LocalMasterInNamespace.*");
}

// The program through scripts/play.sh, from the test build's program folder.
class TScriptedProgram : public TProcessLines {
public:
    explicit TScriptedProgram(const std::vector<std::string>& switches)
    {
        std::vector<std::string> argv{DROVASK_SCRIPTS_DIR "/play.sh", GameDir()};
        argv.insert(argv.end(), switches.begin(), switches.end());
        Process = TProcess::Create(argv);
    }
    ~TScriptedProgram()
    {
        if (Process) Process->Terminate();
    }
    static std::string GameDir() { return std::filesystem::path(DROVASK_GAME_EXE).parent_path().string(); }
};

class LocalMasterInNamespace : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(LOCAL_MASTER_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs only inside its outer test's namespace";
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterMasterClasses();
        ASSERT_TRUE(xServer_.Start());
        std::filesystem::create_directories(Home());
        home_ = std::make_unique<TScopedEnv>("HOME", Home());
        unsetenv("XDG_STATE_HOME");
        // Servers run without a display, as admins run them; only the game gets ours.
        display_ = std::make_unique<TScopedEnv>("DISPLAY", "");
        unsetenv("DISPLAY");
    }
    void TearDown() override
    {
        if (!InsideTestNamespace(LOCAL_MASTER_NAMESPACE_VARIABLE)) return;
        TGameInfo::Disconnect();
        StopMaster();
    }
    std::string Home() const { return (temp_.Path() / "home").string(); }
    std::filesystem::path MasterFolder() const { return temp_.Path() / "home" / ".local" / "state" / "drovask-master"; }
    int MasterPid() const
    {
        int pid = 0;
        std::ifstream(MasterFolder() / "master.pid") >> pid;
        return pid;
    }
    static void StopMaster()
    {
        auto stop = TProcess::Create({DROVASK_SCRIPTS_DIR "/stop-local-master.sh"});
        if (stop) stop->Wait();
    }
    static std::vector<std::string> ServerSwitches(int port, const std::string& name)
    {
        return {"-server", "1", "-log", "1", "-port", std::to_string(port), "-stunhost", "", "-servername", name, "-map", "wave"};
    }

    TTempDir temp_;
    TPrivateXServer xServer_;
    std::unique_ptr<TScopedEnv> home_, display_;
};

TEST_F(LocalMasterInNamespace, StoppingTheServerThatStartedTheMasterEndsNoOtherGame)
{
    // The first server brings the master up.
    {
        TScriptedProgram first(ServerSwitches(12345, "First Yard"));
        ASSERT_TRUE(first.WaitForLine("Hosting server on port 12345...", PROGRAM_START_DEADLINE_MS)) << "the first server";
        const int master = MasterPid();
        ASSERT_GT(master, 0) << "the script noted the master it started";
        EXPECT_EQ(getpgid(master), master) << "the master leads a process group of its own";
        EXPECT_EQ(getsid(master), master) << "and a session of its own";

        // Another server, and a game that joins it, both through the script: the master is
        // there, so neither starts one.
        TScriptedProgram second(ServerSwitches(12346, "Second Yard"));
        ASSERT_TRUE(second.WaitForLine("Hosting server on port 12346...", PROGRAM_START_DEADLINE_MS));
        setenv("DISPLAY", xServer_.Display().c_str(), 1);
        TScriptedProgram game({"-autoconnect", "127.0.0.1:12346", "-username", "Cal", "-log", "1", "-skipintro", "1", "-depth",
                               "0", "-stunhost", "", "-irchost", "127.0.0.1", "-ircport", "1", "-fps", TEST_GAME_FPS});
        ASSERT_TRUE(second.WaitForLine("(Cal) connected from", PROGRAM_START_DEADLINE_MS, [&] { game.Collect(); })) << [&] {
            game.Collect();
            std::string all;
            for (const auto& line : game.Lines) all += line + "\n";
            return all;
        }();
        EXPECT_EQ(MasterPid(), master) << "no second master";

        // The first server stops, as a Ctrl+C in its terminal stops it.
        kill(first.Process->Pid(), SIGINT);
        ASSERT_TRUE(first.WaitForExit(30000).has_value());

        // The master stays and lists the second server; the game plays on in it.
        EXPECT_EQ(kill(master, 0), 0) << "the master outlived the program it was started for";
        ASSERT_EQ(TGameInfo::Connect("127.0.0.1", MASTER_PORT), 1);
        TGameInfo::RegisterClient();
        EXPECT_TRUE(ListedGameNamed("Second Yard", 20000));
        const auto stillIn = [&] { return game.Process->Running() && !second.HasLine("(Cal) disconnected."); };
        EXPECT_FALSE(PumpUntil([&] { return !stillIn(); }, [&] { game.Collect(); }, 5000)) << "the game is still in its game";
        game.Collect();
        EXPECT_FALSE(game.HasLine("[FATAL]"));
        TGameInfo::Disconnect();
    }

    // The stop script ends the master it started.
    const int master = MasterPid();
    StopMaster();
    EXPECT_NE(kill(master, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(MasterFolder() / "master.pid"));
    EXPECT_TRUE(std::filesystem::exists(MasterFolder() / "master.db"));
    EXPECT_TRUE(std::filesystem::exists(MasterFolder() / "master.log"));
}

}  // namespace
