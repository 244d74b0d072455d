// The server's status window with a made-up session on a private X server: the padded player
// list that never shrinks, the statistics lines, the tab switch, and which events it answers;
// and a dedicated server without a display, which runs without any window.
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/panel.h"
#include "platform/text.h"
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
#include "support/stun_server.h"
#include "support/temp_dir.h"
#include "support/x_server.h"
#include "tools/editor/map_file_commands.h"
#include "tools/server_window/server_window.h"
#include "world/entity.h"
#include "world/objects/player_start.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <gtest/gtest.h>

#include <FL/Fl_Button.H>

#include <filesystem>
#include <thread>

namespace {

TEST(ServerListRows, ColumnsArePaddedAndCut)
{
    EXPECT_EQ(ServerListRow("ID", "NAME", "PING"), "ID  NAME                     PING ");
    EXPECT_EQ(ServerListRow("12345", std::string(30, 'n'), "123.456"), "1234" + std::string(25, 'n') + "123.4");
    EXPECT_EQ(ServerListRow("", "", "").size(), 34u);
}

class ServerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_.Start());
        display_ = std::make_unique<TScopedEnv>("DISPLAY", server_.Display());
        status_.MapName = "Bin\\Maps\\yard.map";
        status_.Participants = {{0, "host", 0}, {1, "a player whose name is far too long", 48.5f}};
        status_.BytesSent = 2048;
        status_.BytesReceived = 512;
        status_.NetworkTime = 1.5f;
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
    EXPECT_EQ(Rows(), (std::vector<std::string>{ServerListRow("ID", "NAME", "PING"), ServerListRow("0", "host", "0.000"),
                                                ServerListRow("1", "a player whose name is fa", "48.50")}));
    EXPECT_EQ(window_->_currentMapLabel->Text(), "Current Map: Bin\\Maps\\yard.map");
    EXPECT_EQ(window_->_currentPlayerLabel->Text(), "Players: 2/4");
    EXPECT_EQ(window_->_dataSentLabel->Text(), "Data Sent: " + FloatToText(2.0f) + "kb");
    EXPECT_EQ(window_->_dataRecvLabel->Text(), "Data Recv: " + FloatToText(0.5f) + "kb");
    EXPECT_EQ(window_->_updateTimeLabel->Text(), "Update Time: " + FloatToText(2.25f) + "ms (60UPS)");
    EXPECT_EQ(window_->_pathTimeLabel->Text(), "Path Time: ") << "outside the in-game state";

    // A player leaves: the list keeps its length and the row goes blank.
    status_.Participants.pop_back();
    status_.InGame = true;
    EXPECT_EQ(window_->ProcessEvent({EVENT_TIMERTICK, nullptr}), 0);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2], " ");
    EXPECT_EQ(window_->_pathTimeLabel->Text(), "Path Gen Time: " + FloatToText(0.5f) + "ms");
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

TEST(ServerWindowNamespace, ADedicatedServerWithoutDisplayRunsWindowless)
{
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    std::string output;
    EXPECT_EQ(RerunInTestNamespace(WINDOWLESS_NAMESPACE_VARIABLE, "WindowlessServer.*", output), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Inside the namespace: the real game as a dedicated server in a program folder of its own,
// started with the play-test command on a map the editor saved there (a dedicated server loads
// its map when the first player joins); its master and STUN peers beside it, and no DISPLAY.
TEST(WindowlessServer, HostsWithThePlayCommandAndKeepsRunning)
{
    if (!InsideTestNamespace(WINDOWLESS_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs inside its namespace";
    if (!OnPath("stund")) GTEST_SKIP() << "stund is not installed";
    TTempDir temp;
    const std::filesystem::path game = temp.Path() / "game";
    const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
    std::filesystem::create_directories(game / "cfg");
    std::filesystem::copy(built / "data", game / "data", std::filesystem::copy_options::recursive);
    for (const char* file : {"console.cfg", "drovask.ini"}) std::filesystem::copy(built / "cfg" / file, game / "cfg" / file);
    std::filesystem::create_hard_link(DROVASK_GAME_EXE, game / "drovask");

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

    TMasterProcess master((temp.Path() / "master.db").string());
    ASSERT_TRUE(master.Started());
    StunServer stun;
    ASSERT_TRUE(stun.Start(3478, 3479));
    std::filesystem::create_directories(temp.Path() / "home");
    TGameServerProcess server((temp.Path() / "home").string(),
                              {play[1], play[2], "-log", "1", "-msthost", "127.0.0.1", "-mstport",
                               std::to_string(master.Port), "-port", "12345", "-stunhost", "127.0.0.1", "-stunport",
                               "3478", "-servername", "Windowless"},
                              play[0]);
    ASSERT_TRUE(server.WaitForLine("Hosting server on port 12345...", PROGRAM_START_DEADLINE_MS));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(server.Process->Running()) << "the server went on without a window";
}

}  // namespace
