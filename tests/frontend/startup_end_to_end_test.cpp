// The game's start as a player meets it, with the real program on an X display of the test's
// own, inside a network namespace of the test's own that holds only loopback (a local master,
// and a STUN server that never answers, so any wait on it would stand out): a game started on
// a map ("-map start") goes straight into it through its phases, waiting on no network test,
// on a background server that asks no router and tests no NAT, both finding the console's
// shipped start script; a map that would not load is refused at once with a message that
// names the file and what is wrong, and nothing is hosted; a server that cannot start tells
// the player why; "-height" and "-width" open a window of the width and height they set (each
// named for the other) and that size is saved; a refused "-port" is told once, hosts nothing
// and is never saved, so the next start hosts on the player's own port; a stop signal while a
// native message box waits closes it, and the game ends as a stop signal ends it anywhere else.
// The outer tests start this program again inside the namespace, where the inner tests run.
#include "engine/text_format.h"
#include "net/udp_socket.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/sanitizer_logs.h"
#include "support/windowed_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

constexpr const char* STARTUP_NAMESPACE_VARIABLE = "DROVASK_STARTUP_NAMESPACE";

TEST(StartupNamespace, AGameStartedOnAMapGoesStraightToIt)
{
    ExpectWindowedGameTestPasses(STARTUP_NAMESPACE_VARIABLE, "StartupInNamespace.AGameStartedOnAMap*");
}
TEST(StartupNamespace, AMapThatWouldNotLoadIsRefusedAtOnce)
{
    ExpectWindowedGameTestPasses(STARTUP_NAMESPACE_VARIABLE, "StartupInNamespace.AMapThatWouldNotLoad*");
}
TEST(StartupNamespace, AServerThatCannotStartSaysWhy)
{
    ExpectWindowedGameTestPasses(STARTUP_NAMESPACE_VARIABLE, "StartupInNamespace.AServerThatCannotStart*");
}
TEST(StartupNamespace, TheWindowHasTheSizeItsCrossedSwitchesSet)
{
    ExpectWindowedGameTestPasses(STARTUP_NAMESPACE_VARIABLE, "StartupInNamespace.TheWindowHasTheSize*");
}
TEST(StartupNamespace, ARefusedPortIsNotSavedAndTheNextStartHostsOnTheFilesOwn)
{
    ExpectWindowedGameTestPasses(STARTUP_NAMESPACE_VARIABLE, "StartupInNamespace.ARefusedPortIsNotSaved*");
}

TEST(StartupNamespace, AStopSignalWhileAMessageBoxWaitsEndsTheGameInOrder)
{
    ExpectWindowedGameTestPasses(STARTUP_NAMESPACE_VARIABLE, "StartupInNamespace.AStopSignalWhileAMessageBoxWaits*");
}

class StartupInNamespace : public TWindowedGamesInNamespace {
protected:
    StartupInNamespace() : TWindowedGamesInNamespace(STARTUP_NAMESPACE_VARIABLE) {}
    void SetUp() override
    {
        TWindowedGamesInNamespace::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        silentStun_ = TUdpSocket::Bind("127.0.0.1");
        ASSERT_TRUE(silentStun_);
    }

    // A game of a fresh player that tests its NAT against the silent STUN server.
    std::unique_ptr<TWindowedGame> StartGame(const std::vector<std::string>& switches)
    {
        std::vector<std::string> all = LocalGameSwitches(master_->Port);
        all.insert(all.end(), {"-stunhost", "127.0.0.1", "-stunport", std::to_string(silentStun_->LocalPort())});
        all.insert(all.end(), switches.begin(), switches.end());
        return std::make_unique<TWindowedGame>(temp_.Path() / "game", all);
    }
    // The phases a program's lines name, in order.
    static std::vector<std::string> Phases(const std::vector<std::string>& lines)
    {
        std::vector<std::string> phases;
        const std::string mark = "Start-up phase '";
        for (const auto& line : lines)
            if (line.rfind(mark, 0) == 0) phases.push_back(line.substr(mark.size(), line.find('\'', mark.size()) - mark.size()));
        return phases;
    }
    // A NAT test that something waited for names its server without "in the background".
    static bool WaitedOnANatTest(const std::vector<std::string>& lines)
    {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("Testing the NAT type", 0) == 0 && line.find("in the background") == std::string::npos;
        });
    }
    std::string SavedConfiguration() const
    {
        return LoadText((temp_.Path() / "game" / "home" / ".local/share/Drovask/cfg/drovask.ini").string());
    }

    std::shared_ptr<TUdpSocket> silentStun_;
};

const std::vector<std::string> PHASES_TO_THE_MENU = {"master server", "registration and updates", "graphics", "audio",
                                                     "game data", "console and key bindings", "definitions",
                                                     "profile", "chat", "first state", "main menu"};

std::vector<std::string> Then(std::vector<std::string> phases, const std::vector<std::string>& more)
{
    phases.insert(phases.end(), more.begin(), more.end());
    return phases;
}

// No intro, no fading loading screen, no wait on the NAT tests: the menu hosts the map at once
// on a background server that nobody else joins, so it asks no router for a port and tests no
// NAT either, and the player joins it over this machine.
TEST_F(StartupInNamespace, AGameStartedOnAMapGoesStraightToIt)
{
    auto game = StartGame({"-map", "start"});
    ASSERT_TRUE(game->WaitForLine("Start-up finished: in game", PROGRAM_START_DEADLINE_MS));
    EXPECT_EQ(Phases(game->Lines), Then(PHASES_TO_THE_MENU, {"local server", "joining", "map"}));
    EXPECT_FALSE(WaitedOnANatTest(game->Lines));

    const std::string serverLog = game->ServerLog();
    const auto serverLines = SplitString(ReplaceAll(serverLog, "\r", ""), '\n', true);
    // The server mounts the game data and checks its map before it asks anyone anything.
    EXPECT_EQ(Phases(serverLines), (std::vector<std::string>{"game data", "master server", "registration and updates",
                                                              "graphics", "audio", "console and key bindings",
                                                              "definitions", "profile", "chat", "first state",
                                                              "listening"}))
        << serverLog;
    EXPECT_FALSE(WaitedOnANatTest(serverLines)) << serverLog;
    EXPECT_NE(serverLog.find("Start-up finished: hosting"), std::string::npos);

    // Both found the console's shipped start script, and it ran no command there is not.
    const auto missesNothing = [](const std::vector<std::string>& lines) {
        return std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("could not be found") != std::string::npos || line.find("not found.") != std::string::npos;
        });
    };
    EXPECT_TRUE(missesNothing(game->Lines));
    EXPECT_TRUE(missesNothing(serverLines)) << serverLog;
}

// A file of random bytes given as the map: the message names it and says what is wrong, no
// server is started, and the game goes on in its menu; nothing waited on the network first.
TEST_F(StartupInNamespace, AMapThatWouldNotLoadIsRefusedAtOnce)
{
    std::string noise(20000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
    const std::string map = (temp_.Path() / "noise.map").string();
    ASSERT_TRUE(SaveBytes(map, noise.data(), noise.size()));

    auto game = StartGame({"-map", map});
    ASSERT_TRUE(game->WaitForLine("[ERROR]Unable to load map '" + map + "': it is not a map file.", PROGRAM_START_DEADLINE_MS));
    EXPECT_EQ(Phases(game->Lines), PHASES_TO_THE_MENU);
    EXPECT_FALSE(WaitedOnANatTest(game->Lines));
    EXPECT_TRUE(game->WaitForMenu("TMessageBoxMenuDialog takes keys")) << "the message is shown";
    EXPECT_FALSE(game->HasLine("Starting server executable"));
    EXPECT_TRUE(game->Process->Running());
}

// A game started on a map (the editor's Play Map) whose port another program holds: the
// server it starts ends at once, and the player is told why, in the server's own words.
TEST_F(StartupInNamespace, AServerThatCannotStartSaysWhy)
{
    const auto holder = TUdpSocket::Bind("", 0);
    ASSERT_TRUE(holder);
    const std::string port = std::to_string(holder->LocalPort());
    auto game = StartGame({"-map", "start", "-port", port});
    const std::string said = "[ERROR]The server process ended before it was hosting: ";
    ASSERT_TRUE(game->WaitForLine(said, PROGRAM_START_DEADLINE_MS)) << game->LastLines(10);
    EXPECT_TRUE(game->WaitForMenu("TMessageBoxMenuDialog takes keys")) << "the message is shown";
    const std::string reason = "Unable to open listening port. Port is possibly already in use?";
    EXPECT_NE(std::find(game->Lines.begin(), game->Lines.end(), said + reason), game->Lines.end()) << game->LastLines(10);
    EXPECT_TRUE(game->Process->Running());
}

// "-height" sets the window's width and "-width" its height, as launch lines written for the
// game expect; closing the game saves that size.
TEST_F(StartupInNamespace, TheWindowHasTheSizeItsCrossedSwitchesSet)
{
    auto game = StartGame({"-height", "400", "-width", "300"});
    std::set<std::string> taken;
    const std::string window = NewGameWindow(taken, PROGRAM_START_DEADLINE_MS);
    ASSERT_FALSE(window.empty());
    const auto geometry = RunXdotool({"getwindowgeometry", window});
    EXPECT_NE(std::find(geometry.begin(), geometry.end(), "  Geometry: 400x300"), geometry.end())
        << (geometry.empty() ? "" : geometry.back());

    ASSERT_TRUE(game->WaitForLine("Beginning main loop.", PROGRAM_START_DEADLINE_MS));
    kill(game->Process->Pid(), SIGTERM);
    ASSERT_TRUE(game->WaitForExit(REACTION_DEADLINE_MS)) << "it ends as its window's close ends it";
    const std::string saved = SavedConfiguration();
    EXPECT_NE(saved.find("width=400\r\nheight=300\r\n"), std::string::npos) << saved;
}

// The box that says a damaged profile was kept aside waits at the start; SIGTERM closes it, and
// the game ends as on a stop signal anywhere: in order, its window's size (given as switches,
// so saved only on the way out) written into its configuration.
TEST_F(StartupInNamespace, AStopSignalWhileAMessageBoxWaitsEndsTheGameInOrder)
{
    const auto profileFolder = temp_.Path() / "game" / "home" / ".local/share/Drovask";
    std::filesystem::create_directories(profileFolder);
    const std::string damaged = "scribbled over by another program";
    ASSERT_TRUE(SaveBytes((profileFolder / "main.dvp").string(), damaged.data(), damaged.size()));

    // The desktop libraries under the box keep their caches to the end: the sanitizers are told.
    TSanitizerLogs sanitizerLogs(temp_.Path());
    auto game = StartGame({"-height", "400", "-width", "300"});
    // The toolkit's windows are of the class "FLTK"; the game's own window has none. The game's
    // lines are taken meanwhile, or it would wait on its full output.
    const auto boxShows = [&] {
        game->Collect();
        return !RunXdotool({"search", "--onlyvisible", "--class", "^FLTK$"}).empty();
    };
    ASSERT_TRUE(WaitUntil(boxShows, PROGRAM_START_DEADLINE_MS)) << game->LastLines(20);
    EXPECT_TRUE(game->HasLine("cannot be read"));
    kill(game->Process->Pid(), SIGTERM);
    const auto status = game->WaitForExit(REACTION_DEADLINE_MS);
    ASSERT_TRUE(status) << "the box still waits:\n" << game->LastLines(20);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(SanitizerReports(temp_.Path()), std::vector<std::string>{});
    EXPECT_TRUE(game->HasLine("Asked to stop by a signal, shutting down.")) << game->LastLines(20);
    EXPECT_TRUE(game->HasLine("Closing log."));
    const std::string saved = SavedConfiguration();
    EXPECT_NE(saved.find("width=400\r\nheight=300\r\n"), std::string::npos) << saved;
}

// "-port 99999" is told in one message, the start's native box (which the player closes), and
// the game goes on in its menu without hosting; on the way out it saves the player's own port,
// not the refused one, and the next plain start on the map hosts it there.
TEST_F(StartupInNamespace, ARefusedPortIsNotSavedAndTheNextStartHostsOnTheFilesOwn)
{
    const std::filesystem::path profile = temp_.Path() / "game" / "home" / ".local/share/Drovask/cfg";
    std::filesystem::create_directories(profile);
    const std::string shipped = LoadText((std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "cfg" / "drovask.ini").string());
    const std::string own = ReplaceAll(shipped, "[game]", "[game]\nport=23456");
    ASSERT_TRUE(SaveBytes((profile / "drovask.ini").string(), own.data(), own.size()));

    auto refused = StartGame({"-map", "start", "-port", "99999"});
    ASSERT_TRUE(refused->WaitForLine("[ERROR]Game:Port (-port) is 99999, which is not a port: a port is a number from 1 "
                                     "to 65535.",
                                     PROGRAM_START_DEADLINE_MS));
    // The box comes before the game's window, under the game's name; Escape closes it once it
    // shows and has the keys.
    const auto shown = [] { return RunXdotool({"search", "--onlyvisible", "--name", "^Drovask$"}); };
    ASSERT_TRUE(WaitUntil([&] { return !shown().empty(); }, REACTION_DEADLINE_MS)) << "the message box";
    const std::string box = shown().front();
    const auto closeTheBox = [&] {
        const auto windows = shown();
        if (std::find(windows.begin(), windows.end(), box) == windows.end()) return;
        RunXdotool({"windowfocus", "--sync", box});
        RunXdotool({"key", "Escape"});
        PauseFor(250);
    };
    ASSERT_TRUE(refused->WaitForLine("Hosting nothing: Game:Port was refused when the game started.",
                                     PROGRAM_START_DEADLINE_MS, closeTheBox));
    kill(refused->Process->Pid(), SIGTERM);
    ASSERT_TRUE(refused->WaitForExit(REACTION_DEADLINE_MS));
    EXPECT_FALSE(refused->HasLine("Starting server executable"));
    EXPECT_FALSE(refused->HasLine("TMessageBoxMenuDialog")) << "told once";
    const std::string saved = SavedConfiguration();
    EXPECT_NE(saved.find("[game]\r\n"), std::string::npos);
    EXPECT_NE(saved.find("port=23456\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("99999"), std::string::npos) << saved;
    refused.reset();

    auto next = StartGame({"-map", "start"});
    ASSERT_TRUE(next->WaitForLine("Start-up finished: in game", PROGRAM_START_DEADLINE_MS)) << next->LastLines(10);
    EXPECT_NE(next->ServerLog().find("Hosting server on port 23456"), std::string::npos);
}

}  // namespace
