#pragma once
// The real game in a window of a test's own X display, driven by synthetic keys through
// xdotool: a program folder of its own (the game keeps its logs and the server switch file
// there) and a home of its own (its configuration and profile), so every game starts as on a
// fresh machine.
#include "platform/filesystem.h"
#include "platform/process.h"
#include "engine/ini_classes.h"
#include "net/master_messages.h"
#include "platform/reflection.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"
#include "support/process_lines.h"
#include "support/program_folder.h"
#include "support/deadlines.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// xdotool's output lines.
inline std::vector<std::string> RunXdotool(const std::vector<std::string>& arguments)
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

// The game's window that no earlier game of this test has taken (the windows carry no process
// id, so they are told apart by the order they appear in); empty when none appears in time.
inline std::string NewGameWindow(std::set<std::string>& taken, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& window : RunXdotool({"search", "--name", "^Drovask$"}))
            if (taken.insert(window).second) return window;
        PauseFor(500);
    }
    return "";
}

// The ids of the processes whose parent is pid.
inline std::vector<int> ChildrenOf(int pid)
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

// Frames a second of a game whose window a test only drives through keys.
inline constexpr const char* TEST_GAME_FPS = "10";

class TWindowedGame : public TProcessLines {
public:
    static constexpr int WINDOW_TIMEOUT = PROGRAM_START_DEADLINE_MS;

    // A second game in the same program folder is another user of it when home differs.
    TWindowedGame(const std::filesystem::path& folder, const std::vector<std::string>& switches,
                  const std::string& home = "home")
        : folder_(folder)
    {
        const std::string program = ProgramInFolder(folder);
        std::filesystem::create_directories(folder / home);
        setenv("HOME", (folder / home).c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), switches.begin(), switches.end());
        Process = TProcess::Create(argv);
    }
    ~TWindowedGame()
    {
        if (Process) {
            // A background server leads a process group of its own.
            for (int child : ChildrenOf(Process->Pid())) kill(-child, SIGKILL);
            Process->Terminate();
        }
        // Once this game has gone, the X server may give its window's id to the next game's.
        if (!window_.empty()) TakenWindows().erase(window_);
    }

    // Keys to this game's window: each held briefly, then time for the game to take it.
    void Press(const std::vector<std::string>& keys)
    {
        Focus();
        for (const auto& key : keys) {
            RunXdotool({"keydown", key});
            PauseTakingOutput(300);
            RunXdotool({"keyup", key});
            PauseTakingOutput(1200);
        }
    }
    // Keys held down together for ms (two arrows walk diagonally).
    void Hold(const std::vector<std::string>& keys, int ms)
    {
        Focus();
        std::vector<std::string> down{"keydown"}, up{"keyup"};
        down.insert(down.end(), keys.begin(), keys.end());
        up.insert(up.end(), keys.begin(), keys.end());
        RunXdotool(down);
        PauseTakingOutput(ms);
        RunXdotool(up);
    }
    // Waits ms, taking the game's output meanwhile: its log goes to a pipe that holds 64 KiB (a
    // few minutes of play), and a game that finds the pipe full stops at its next line, so long
    // that its server gives up on it.
    void PauseTakingOutput(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
            Collect();
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(250)));
        }
        Collect();
    }
    void Type(const std::string& text)
    {
        Focus();
        RunXdotool({"type", "--delay", "200", text});
        PauseFor(1000);
    }
    // The log file of the server this game started: the one that says it is hosting.
    std::string ServerLog() const
    {
        if (!std::filesystem::exists(folder_ / "logs")) return "";
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "logs")) {
            const std::string text = LoadText(entry.path().string());
            if (text.find("Hosting server on port") != std::string::npos) return text;
        }
        return "";
    }
    // Waits until the server's log holds the words, taking the game's output meanwhile.
    bool WaitForServerLine(const std::string& words, int timeoutMs)
    {
        return WaitUntil(
            [&] {
                Collect();
                return ServerLog().find(words) != std::string::npos;
            },
            timeoutMs);
    }
    const std::filesystem::path& Folder() const { return folder_; }
    // Waits for a line of the menus with the words ("Menu THostMenuScreen takes keys.", "Menu
    // focus on TButtonMenuElement 'Host'") that came after the line the last such wait found:
    // from then on the menus take the next key, however slow the machine.
    bool WaitForMenu(const std::string& words, int timeoutMs = REACTION_DEADLINE_MS)
    {
        return WaitUntil(
            [&] {
                Collect();
                for (; menuSearched_ < Lines.size(); ++menuSearched_)
                    if (Lines[menuSearched_].rfind("Menu ", 0) == 0 && Lines[menuSearched_].find(words) != std::string::npos) {
                        ++menuSearched_;
                        return true;
                    }
                return false;
            },
            timeoutMs);
    }
    // Presses a key once the menus say they took the one before it: the line with the words.
    void PressWhenMenu(const std::string& words, const std::string& key)
    {
        ASSERT_TRUE(WaitForMenu(words)) << "the menus before " << key << ": " << words;
        Press({key});
    }

private:
    void Focus()
    {
        if (window_.empty()) window_ = NewGameWindow(TakenWindows(), WINDOW_TIMEOUT);
        ASSERT_FALSE(window_.empty()) << "the game's window";
        RunXdotool({"windowfocus", "--sync", window_});
        PauseFor(500);
    }

    static std::set<std::string>& TakenWindows()
    {
        static std::set<std::string> taken;
        return taken;
    }

    std::filesystem::path folder_;
    std::string window_;
    std::size_t menuSearched_ = 0;
};

// The switches of a game that talks to the test's master on the local host only: no STUN
// server (the NAT test answers at once: type unknown) and no IRC server. These tests read the
// games' logs and no pixel, so a game draws a few frames a second (its updates keep their own
// rate), into a window of the game's own resolution (nothing scaled up; "-height" sets the
// window's width and "-width" its height): software drawing was most of what such a game
// cost, and a starved game makes one update per frame.
inline std::vector<std::string> LocalGameSwitches(int masterPort)
{
    return {"-log",      "1",  "-skipintro", "1",         "-depth",   "0",        "-msthost",
            "127.0.0.1", "-mstport", std::to_string(masterPort), "-stunhost", "", "-irchost", "127.0.0.1",
            "-ircport",  "1",  "-fps",       TEST_GAME_FPS, "-height", "320", "-width", "240"};
}

// From a fresh profile's first start to the game hub: the name asked for at the first start,
// "Ok", then "Game Start"; the hub takes keys at the end.
inline void NameThePlayerAndStart(TWindowedGame& game, const std::string& name, int startTimeoutMs)
{
    ASSERT_TRUE(game.WaitForLine("bommirific", startTimeoutMs)) << "the main menu";
    ASSERT_TRUE(game.WaitForMenu("TMessageBoxInputDialog takes keys", startTimeoutMs)) << "the name box";
    game.Type(name);
    game.Press({"Down", "space"});
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("TStartMenuScreen takes keys", "space"));  // "Game Start"
    ASSERT_TRUE(game.WaitForMenu("TGameMenuScreen takes keys")) << "the game hub";
}

// From the game hub to a game hosted on its background server: "Host Game" (no NAT warning: no
// STUN server answers the test games, so their NAT type is unknown), then from the name box
// round to "Host", on the map the host screen offers.
inline void HostFromTheGameHub(TWindowedGame& game)
{
    game.Press({"Down"});
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("focus on TButtonMenuElement 'Host Game'", "space"));
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("THostMenuScreen takes keys", "Up"));
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("focus on TButtonMenuElement 'Back'", "Up"));
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("focus on TButtonMenuElement 'Host'", "space"));
}

// The outer half of a windowed-game test: its inner test runs again inside a namespace.
inline void ExpectWindowedGameTestPasses(const char* variable, const std::string& filter)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    ExpectInnerTestsPass(variable, filter, 1);
}

// The inner half's fixture: inside the namespace only, a display of the test's own (the games'
// windows are found by their title) and a local master.
class TWindowedGamesInNamespace : public testing::Test {
protected:
    explicit TWindowedGamesInNamespace(const char* variable) : variable_(variable) {}
    void SetUp() override
    {
        if (!InsideTestNamespace(variable_)) GTEST_SKIP() << "runs only inside the namespace its outer test makes";
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterMasterClasses();
        ASSERT_TRUE(xServer_.Start());
        display_ = std::make_unique<TScopedEnv>("DISPLAY", xServer_.Display());
        master_ = std::make_unique<TMasterProcess>(MasterDatabase());
        ASSERT_TRUE(master_->Started());
    }
    std::string MasterDatabase() const { return (temp_.Path() / "master.db").string(); }

    TPrivateXServer xServer_;
    std::unique_ptr<TScopedEnv> display_;
    TTempDir temp_;
    std::unique_ptr<TMasterProcess> master_;

private:
    const char* variable_;
};
