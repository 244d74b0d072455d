// The road of hosting and joining from the menus with the real programs, on an X display of
// the test's own and inside a network namespace of the test's own that holds only loopback: a local
// master; game A (a home and a program folder of its own, a fresh profile) goes title → name
// → "Game Start" → "Host Game" → "Yes" to the NAT warning → "Host" and enters the game on its
// background server; game B finds that server in "Join Game" and joins it; the server counts
// both. Keys reach each window through xdotool. The outer test starts this program again
// inside the namespace, where the inner test runs.
#include "engine/ini_classes.h"
#include "net/game_info.h"
#include "net/master_messages.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

constexpr const char* HOST_JOIN_NAMESPACE_VARIABLE = "DROVASK_HOST_JOIN_NAMESPACE";
// Generous: two games with sanitizers and software OpenGL share a loaded machine.
constexpr int GAME_START_TIMEOUT = 180000;
constexpr int HOSTING_TIMEOUT = 180000;
constexpr int JOIN_TIMEOUT = 90000;
constexpr int WINDOW_TIMEOUT = 30000;

// xdotool's output lines.
std::vector<std::string> RunXdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto process = TProcess::Create(argv);
    std::vector<std::string> lines;
    if (!process) return lines;
    for (std::string line; process->ReadOutputLine(line);) lines.push_back(line);
    process->Wait();
    return lines;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The game's window that no earlier game of this test has taken (the windows carry no process
// id, so they are told apart by the order they appear in); empty when none appears in time.
std::string NewGameWindow(std::set<std::string>& taken, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& window : RunXdotool({"search", "--name", "^Drovask$"}))
            if (taken.insert(window).second) return window;
        Pause(500);
    }
    return "";
}

// The ids of the processes whose parent is pid.
std::vector<int> ChildrenOf(int pid)
{
    std::vector<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        int parent = 0;
        fields >> state >> parent;
        if (parent == pid && state != "Z") children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

// A player's game in a window of the test's display, with a program folder of its own (the
// game keeps its logs, its profile file and the server switch file there) and a home of its
// own (its configuration).
class TWindowedGame : public TProcessLines {
public:
    TWindowedGame(const std::filesystem::path& folder, const std::vector<std::string>& switches) : folder_(folder)
    {
        const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "cfg");
        std::filesystem::create_directories(folder / "home");
        for (const char* file : {"drovask", "data/game.dat"}) {
            std::error_code linkFailed;
            std::filesystem::create_hard_link(built / file, folder / file, linkFailed);
            if (linkFailed) std::filesystem::copy_file(built / file, folder / file);
        }
        for (const char* file : {"cfg/drovask.ini", "cfg/console.cfg"}) std::filesystem::copy_file(built / file, folder / file);
        setenv("HOME", (folder / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        std::vector<std::string> argv{(folder / "drovask").string()};
        argv.insert(argv.end(), switches.begin(), switches.end());
        Process = TProcess::Create(argv);
    }
    ~TWindowedGame()
    {
        if (!Process) return;
        // A background server leads a process group of its own.
        for (int child : ChildrenOf(Process->Pid())) kill(-child, SIGKILL);
        Process->Terminate();
    }

    // Keys to this game's window: each held briefly, then time for the game to take it.
    void Press(const std::vector<std::string>& keys)
    {
        Focus();
        for (const auto& key : keys) {
            RunXdotool({"keydown", key});
            Pause(300);
            RunXdotool({"keyup", key});
            Pause(1200);
        }
    }
    void Type(const std::string& text)
    {
        Focus();
        RunXdotool({"type", "--delay", "200", text});
        Pause(1000);
    }
    // The log file of the server this game started: the one that says it is hosting.
    std::string ServerLog() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "logs")) {
            const std::string text = LoadText(entry.path().string());
            if (text.find("Hosting server on port") != std::string::npos) return text;
        }
        return "";
    }

private:
    void Focus()
    {
        static std::set<std::string> taken;
        if (window_.empty()) window_ = NewGameWindow(taken, WINDOW_TIMEOUT);
        ASSERT_FALSE(window_.empty()) << "the game's window";
        RunXdotool({"windowfocus", "--sync", window_});
        Pause(500);
    }

    std::filesystem::path folder_;
    std::string window_;
};

TEST(HostJoinNamespace, HostFromTheMenusAndJoinFromAnotherGame)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    std::string output;
    EXPECT_EQ(RerunInTestNamespace(HOST_JOIN_NAMESPACE_VARIABLE, "HostJoinInNamespace.*", output), 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

class HostJoinInNamespace : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(HOST_JOIN_NAMESPACE_VARIABLE))
            GTEST_SKIP() << "runs only inside the namespace its outer test makes";
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterMasterClasses();
        // A display of the test's own: the games' windows are found by their title.
        ASSERT_TRUE(xServer_.Start());
        display_ = std::make_unique<TScopedEnv>("DISPLAY", xServer_.Display());
        master_ = std::make_unique<TMasterProcess>((temp_.Path() / "master.db").string());
        ASSERT_TRUE(master_->Started());
    }
    void TearDown() override { TGameInfo::Disconnect(); }

    std::unique_ptr<TWindowedGame> StartGame(const std::string& name)
    {
        // No STUN server: the NAT test answers at once (and says the ports are closed).
        return std::make_unique<TWindowedGame>(
            temp_.Path() / name, std::vector<std::string>{"-log", "1", "-skipintro", "1", "-depth", "0", "-msthost",
                                                          "127.0.0.1", "-mstport", std::to_string(master_->Port),
                                                          "-stunhost", "", "-irchost", "127.0.0.1", "-ircport", "1"});
    }
    // From a fresh profile's first start to the game hub, named name.
    static void ToTheGameHub(TWindowedGame& game, const std::string& name)
    {
        ASSERT_TRUE(game.WaitForLine("bommirific", GAME_START_TIMEOUT)) << "the main menu";
        Pause(3000);
        game.Type(name);
        game.Press({"Down", "space"});
        Pause(1500);
        game.Press({"space"});
        Pause(1500);
    }

    TPrivateXServer xServer_;
    std::unique_ptr<TScopedEnv> display_;
    TTempDir temp_;
    std::unique_ptr<TMasterProcess> master_;
};

TEST_F(HostJoinInNamespace, HostFromTheMenusAndJoinFromAnotherGame)
{
    auto host = StartGame("kit");
    ToTheGameHub(*host, "Kit");
    host->Press({"Down", "space"});
    Pause(1500);
    host->Press({"space"});  // "Yes": host even so
    Pause(1500);
    host->Press({"Up", "Up", "space"});  // from the name box round to "Host"
    ASSERT_TRUE(host->WaitForLine("Starting server executable", JOIN_TIMEOUT)) << "Host was pressed";
    ASSERT_TRUE(host->WaitForLine("Server is now running...", HOSTING_TIMEOUT));
    ASSERT_TRUE(host->WaitForLine("Connecting to localhost:", JOIN_TIMEOUT));
    ASSERT_TRUE(host->WaitForLine("Starting map...", JOIN_TIMEOUT)) << "the host's own game entered";

    ASSERT_EQ(TGameInfo::Connect("127.0.0.1", master_->Port), 1);
    TGameInfo::RegisterClient();  // the master lists the servers of the requester's version
    const auto listed = TGameInfo::GetGames({});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->Name, "DV Server");
    EXPECT_FALSE(listed[0]->MapName.empty());

    auto guest = StartGame("rob");
    ToTheGameHub(*guest, "Rob");
    guest->Press({"space"});  // "Join Game"
    ASSERT_TRUE(guest->WaitForLine("Downloading servers list", JOIN_TIMEOUT));
    Pause(2500);
    guest->Press({"space"});  // the first row
    ASSERT_TRUE(guest->WaitForLine("Connecting to 127.0.0.1:" + std::to_string(listed[0]->Port), JOIN_TIMEOUT));
    ASSERT_TRUE(guest->WaitForLine("Starting map...", JOIN_TIMEOUT));

    const std::string serverLog = host->ServerLog();
    EXPECT_NE(serverLog.find("(Kit) connected from"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("(Rob) connected from"), std::string::npos) << serverLog;
}

}  // namespace
