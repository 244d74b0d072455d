// The server's status window with a made-up session on a private X server: the padded player
// list that never shrinks, the statistics lines, the tab switch, and which events it answers;
// a dedicated server without a display, which runs without any window; and one with a
// display, which its window's close button or the display's end ends cleanly.
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/panel.h"
#include "platform/text.h"
#include "engine/game_ini_file.h"
#include "net/network.h"
#include "editor_test_support.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/core/engine_services.h"
#include "platform/dialogs.h"
#include "support/deadlines.h"
#include "support/game_server_process.h"
#include "support/gui_input.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"
#include "support/sanitizer_logs.h"
#include "support/stun_server.h"
#include "support/temp_dir.h"
#include "support/window_close_request.h"
#include "support/windowed_game.h"
#include "support/x_server.h"
#include "tools/editor/map_file_commands.h"
#include "tools/server_window/server_window.h"
#include "world/entity.h"
#include "world/objects/player_start.h"
#include "world/objects/world_object_classes.h"
#include "world/path_statistics.h"
#include "world/world_classes.h"

#include <gtest/gtest.h>

#include <FL/Fl_Button.H>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(ServerListRows, ColumnsArePaddedAndCut)
{
    EXPECT_EQ(ServerListRow("ID", "NAME", "PING"), "ID  NAME                     PING ");
    EXPECT_EQ(ServerListRow("12345", std::string(30, 'n'), "123.456"), "1234" + std::string(25, 'n') + "123.4");
    EXPECT_EQ(ServerListRow("", "", "").size(), 34u);
}

// Every ping in one form, the whole milliseconds the peers measure: a list showed "326.0" for one
// player and "0.000" for the next.
TEST(ServerListRows, PingsAreWholeMilliseconds)
{
    const std::pair<float, const char*> pings[] = {{0.0f, "0"}, {0.4f, "0"}, {48.5f, "49"}, {326.0f, "326"}, {99999.0f, "99999"}};
    for (const auto& [ping, shown] : pings) EXPECT_EQ(ServerPlayerRow({7, "ann", ping}), ServerListRow("7", "ann", shown)) << ping;
}

// A dedicated server loads its map when the first player joins: before that, and again after
// the last one left, the window names the start map the next game loads (a map file on disk
// by its name, as players are told it).
TEST(ServerStatus, TheMapIsTheStartMapUntilAGameLoadsOne)
{
    TTempDir temp;
    const std::string mapFile = (temp.Path() / "my yard.map").string();
    std::ofstream(mapFile) << "a map file";
    TGameINIFile& config = NetworkConfig();
    const std::string savedStartMap = config.Game_StartMap;
    TNetwork& network = CurrentNetwork();
    struct TMapCase {
        std::string startMap, currentMap, shown;
    };
    const TMapCase cases[] = {
        {"start", "", "start"},
        {mapFile, "", "my yard"},
        {"start", "wave", "wave"},
    };
    for (const TMapCase& c : cases) {
        config.Game_StartMap = c.startMap;
        network.CurrentMap = c.currentMap;
        EXPECT_EQ(CurrentServerStatus().MapName, c.shown) << c.startMap << " / " << c.currentMap;
    }
    config.Game_StartMap = savedStartMap;
    network.CurrentMap.clear();
}

// The path line shows what the searches of the last world update took, as the world counts it
// (nothing else measures it).
TEST(ServerStatus, ThePathTimeIsTheLastWorldUpdatesSearchTime)
{
    PathSearchTime = 0.75f;
    EXPECT_EQ(CurrentServerStatus().PathTime, 0.75f);
    ClearFramePathStatistics();
    EXPECT_EQ(CurrentServerStatus().PathTime, 0.0f);
}

class ServerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_.Start());
        display_ = std::make_unique<TScopedEnv>("DISPLAY", server_.Display());
        status_.MapName = "Bin\\Maps\\yard.map";
        status_.Participants = {{0, "host", 0}, {1, "a player whose name is far too long", 326.0f}};
        status_.BytesSent = 2048;
        status_.BytesReceived = 512;
        status_.NetworkTime = 0.04f;  // a server's network pass takes a fraction of a millisecond
        status_.UpdateTime = 2.25f;
        status_.Ups = 60;
        status_.PathTime = 0.5f;
        window_ = std::make_unique<TServerWindow>("Yard", [this] { return status_; });
    }
    void TearDown() override { DiscardGuiEvents(nullptr); }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < window_->_playerListBox->ItemCount(); ++i) rows.push_back(window_->_playerListBox->ItemText(i));
        return rows;
    }

    TPrivateXServer server_;
    std::unique_ptr<TScopedEnv> display_;
    TDriverAllocations driver_;  // the fixed-width font's fontconfig blocks
    TServerStatus status_;
    std::unique_ptr<TServerWindow> window_;
};

TEST_F(ServerWindowTest, PlayersAndStatistics)
{
    EXPECT_EQ(window_->_window->Title(), "Yard Server");
    EXPECT_EQ(Rows(), (std::vector<std::string>{ServerListRow("ID", "NAME", "PING"), ServerListRow("0", "host", "0"),
                                                ServerListRow("1", "a player whose name is fa", "326")}));
    EXPECT_EQ(window_->_currentMapLabel->Text(), "Current Map: Bin\\Maps\\yard.map");
    EXPECT_EQ(window_->_currentPlayerLabel->Text(), "Players: 2/4");
    EXPECT_EQ(window_->_dataSentLabel->Text(), "Data Sent: 2.00kb");
    EXPECT_EQ(window_->_dataRecvLabel->Text(), "Data Recv: 0.50kb");
    EXPECT_EQ(window_->_networkTimeLabel->Text(), "Network Time: 0.040ms");
    EXPECT_EQ(window_->_updateTimeLabel->Text(), "Update Time: 2.25ms (60UPS)");
    EXPECT_EQ(window_->_pathTimeLabel->Text(), "Path Time: ") << "outside the in-game state";

    // A player leaves: the list keeps its length and the row goes blank.
    status_.Participants.pop_back();
    status_.InGame = true;
    EXPECT_EQ(window_->ProcessEvent({EVENT_TIMERTICK, nullptr}), 0);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2], " ");
    EXPECT_EQ(window_->_pathTimeLabel->Text(), "Path Gen Time: 0.500ms");
}

// Three significant digits down to a microsecond, rounded: 0.04 is not cut to 0.039 from its
// float digits 0.0399999991, and a long update shows no digits below what was measured.
TEST_F(ServerWindowTest, TimesShowThreeSignificantDigits)
{
    const std::pair<float, const char*> times[] = {
        {0.0f, "0.000ms"}, {0.0123f, "0.012ms"}, {0.04f, "0.040ms"}, {0.1637f, "0.164ms"},
        {2.25f, "2.25ms"}, {12.54f, "12.5ms"},   {150.2f, "150ms"},
    };
    for (const auto& [time, shown] : times) {
        status_.NetworkTime = time;
        window_->ProcessEvent({EVENT_TIMERTICK, nullptr});
        EXPECT_EQ(window_->_networkTimeLabel->Text(), std::string("Network Time: ") + shown) << time;
    }
}

TEST_F(ServerWindowTest, TabsAndTheEventsItAnswers)
{
    window_->ShowDialog();
    EXPECT_FALSE(window_->_panels[0]->Hidden());
    EXPECT_TRUE(window_->_panels[1]->Hidden());
    Fl_Button* statistics = window_->_tabber->TabButton(1);
    SendPointer(statistics, FL_PUSH, 5, 5);
    SendPointer(statistics, FL_RELEASE, 5, 5);
    window_->ProcessEvent({EVENT_TIMERTICK, nullptr});
    EXPECT_TRUE(window_->_panels[0]->Hidden());
    EXPECT_FALSE(window_->_panels[1]->Hidden());
    EXPECT_EQ(window_->_lastSelectedTab, 1);

    EXPECT_EQ(window_->ProcessEvent({EVENT_WINDOWCLOSE, window_->_window.get()}), 1);
    EXPECT_EQ(window_->ProcessEvent({EVENT_WINDOWCLOSE, nullptr}), 0) << "another window's close";
    EXPECT_EQ(window_->ProcessEvent({EVENT_GADGETACTION, window_->_tabber.get(), 1}), 0);
    window_->Dispose();
    window_->Dispose();
}

TEST_F(ServerWindowTest, TheEnginesEntriesMakeShowAndDisposeTheWindow)
{
    window_.reset();
    WireServerWindowServices();
    auto& services = EngineServices().ServerWindow;
    services.Create();
    services.Show();
    EXPECT_EQ(services.ProcessEvent(), 0);
    services.Dispose();
    services.Dispose();
    EXPECT_EQ(services.ProcessEvent(), 0) << "nothing left to ask";
    EngineServices().ServerWindow = {};
}

}  // namespace

namespace {

constexpr const char* WINDOWLESS_NAMESPACE_VARIABLE = "DROVASK_SERVER_WINDOW_NAMESPACE";
constexpr const char* WINDOWED_NAMESPACE_VARIABLE = "DROVASK_WINDOWED_SERVER_NAMESPACE";

TEST(ServerWindowNamespace, ADedicatedServerWithoutDisplayRunsWindowless)
{
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    std::string output;
    EXPECT_EQ(RerunInTestNamespace(WINDOWLESS_NAMESPACE_VARIABLE, "WindowlessServerInNamespace.*", output), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
TEST(ServerWindowNamespace, TheCloseButtonOrTheDisplayGoingAwayEndsADedicatedServerCleanly)
{
    ExpectInnerTestsPass(WINDOWED_NAMESPACE_VARIABLE, "WindowedServerInNamespace.*", 1);
}

// The real game in a program folder of its own under root, with the master and STUN peers a
// dedicated server registers with.
struct TServerSurroundings {
    explicit TServerSurroundings(const std::filesystem::path& root) : Game(root / "game")
    {
        const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
        std::filesystem::create_directories(Game / "cfg");
        std::filesystem::copy(built / "data", Game / "data", std::filesystem::copy_options::recursive);
        for (const char* file : {"console.cfg", "drovask.ini"}) std::filesystem::copy(built / "cfg" / file, Game / "cfg" / file);
        std::filesystem::create_hard_link(DROVASK_GAME_EXE, Game / "drovask");
        std::filesystem::create_directories(Home);
    }
    // The switches that point a dedicated server at the peers, on the game port 12345.
    std::vector<std::string> PeerSwitches() const
    {
        return {"-log", "1", "-msthost", "127.0.0.1", "-mstport", std::to_string(Master.Port), "-port", "12345",
                "-stunhost", "127.0.0.1", "-stunport", "3478"};
    }
    bool PeersStarted() { return Master.Started() && Stun.Start(3478, 3479); }

    std::filesystem::path Game;
    std::filesystem::path Home = Game.parent_path() / "home";
    TMasterProcess Master{(Game.parent_path() / "master.db").string()};
    StunServer Stun;
};

// Inside the namespace: the real game as a dedicated server in a program folder of its own,
// started with the play-test command on a map the editor saved there (a dedicated server loads
// its map when the first player joins); its master and STUN peers beside it, and no DISPLAY.
TEST(WindowlessServerInNamespace, HostsWithThePlayCommandAndKeepsRunning)
{
    if (!InsideTestNamespace(WINDOWLESS_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs inside its namespace";
    if (!OnPath("stund")) GTEST_SKIP() << "stund is not installed";
    TTempDir temp;
    TServerSurroundings surroundings(temp.Path());
    const std::filesystem::path& game = surroundings.Game;

    RegisterIniClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    RegisterWorldObjectClasses();
    std::filesystem::create_directories(game / "Bin/Maps");
    std::shared_ptr<TMap> map = TextMap({TextLayer({"ABCD", "EFGH"})});
    TEditorSession session(map, "");
    NewEntity<TPlayerStart>()->LayerIndex = 2;
    SetDialogBackend({nullptr, nullptr, nullptr, [&](const std::string&, const std::string&, bool, const std::string&) {
                          return (game / "Bin/Maps/played.map").string();
                      }});
    ASSERT_TRUE(session.SaveMap(0));
    SetDialogBackend({});
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    const auto play = PlayMapArguments((game / "drovask").string(), game.string(), session._mapURL);
    ASSERT_EQ(play.size(), 3u);

    ASSERT_TRUE(surroundings.PeersStarted());
    std::vector<std::string> switches{play[1], play[2], "-servername", "Windowless"};
    for (const auto& each : surroundings.PeerSwitches()) switches.push_back(each);
    TGameServerProcess server(surroundings.Home.string(), switches, play[0]);
    ASSERT_TRUE(server.WaitForLine("Hosting server on port 12345...", PROGRAM_START_DEADLINE_MS));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(server.Process->Running()) << "the server went on without a window";
}

// Inside the namespace: a dedicated server on a display of the test's own shows its status
// window (and fills it with the session ten times a second). The display resets when its last
// client leaves, as a headless machine's Xvfb does, and the server never leaves it without a
// client on its way to hosting (by when its window is made; the test is none of the display's
// clients until then): a connection it opened and closed before the toolkit's let the display
// reset, and the toolkit's met the reset whenever the two came close. The window's close button
// ends the server with status 0; the display going away ends it too (the toolkit exits at once).
// Either way the server cleans up before its static objects go, without a word from the
// sanitizers.
TEST(WindowedServerInNamespace, TheCloseButtonOrTheDisplayGoingAwayEndsItCleanly)
{
    if (!InsideTestNamespace(WINDOWED_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs inside its namespace";
    enum class TWayOut { CloseButton, DisplayGone };
    for (const auto& [way, name] : {std::pair{TWayOut::CloseButton, "close button"}, std::pair{TWayOut::DisplayGone, "display gone"}}) {
        TTempDir temp;
        std::filesystem::create_directories(temp.Path() / "display");
        auto display = std::make_unique<TPrivateXServer>();
        ASSERT_TRUE(display->Start({.ResetsWhenIdle = true, .Folder = (temp.Path() / "display").string()}));
        TScopedEnv displayName("DISPLAY", display->Display());
        TServerSurroundings surroundings(temp.Path());
        ASSERT_TRUE(surroundings.PeersStarted());

        TProcessLines server;
        {
            TScopedEnv home("HOME", surroundings.Home.string());
            TSanitizerLogs sanitizers(temp.Path());
            std::vector<std::string> command{(surroundings.Game / "drovask").string(), "-server", "1"};
            for (const auto& each : surroundings.PeerSwitches()) command.push_back(each);
            server.Process = TProcess::Create(command);
        }
        ASSERT_TRUE(server.Process);
        ASSERT_TRUE(server.WaitForLine("Hosting server on port 12345...", PROGRAM_START_DEADLINE_MS)) << name;
        EXPECT_FALSE(display->LostEveryClient()) << name << ": the display was left without a client, and reset";
        std::string window;
        ASSERT_TRUE(WaitUntil([&] {
            const auto windows = RunXdotool({"search", "--onlyvisible", "--name", " Server$"});
            if (!windows.empty()) window = windows.back();
            return !window.empty() || !server.Process->Running();
        }, PROGRAM_START_DEADLINE_MS));
        ASSERT_FALSE(window.empty()) << name << ": the status window";

        if (way == TWayOut::CloseButton)
            RequestClose(display->Display(), window);
        else
            display.reset();
        const auto status = server.WaitForExit(REACTION_DEADLINE_MS);
        ASSERT_TRUE(status.has_value()) << name << ": the server is still running";
        if (way == TWayOut::CloseButton) {
            EXPECT_EQ(*status, 0) << name;
        }
        EXPECT_TRUE(server.HasLine("Cleaning up game engine.")) << name;
        for (const auto& report : SanitizerReports(temp.Path())) ADD_FAILURE() << name << ": " << report;
    }
}

}  // namespace
