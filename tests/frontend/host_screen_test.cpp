// The host screen and the background server: the map choices, the settings written before
// the start, and StartLocalServer against small stand-ins for the server executable that
// report hosting, stay silent or end at once.
#include "engine/pak_file_api.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "game_menus_test_support.h"
#include "net/master_client_services.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

#include <sys/stat.h>

namespace {

class HostScreenTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        RecordJoins();
        auto& session = MenuSessionServices();
        session.RenderLoading = [this](const std::string& text) { loading.push_back(text); };
        EngineServices().Network.PumpSockets = [this] { ++pumps; };
        GameEngine->_configFile->Game_Port = 23456;
        GameEngine->_configFile->Game_DoNotAdvertise = 1;
        MasterClientServices().EngineNatResult = [] {
            TNatEndpoints nat;
            nat.ExternalHost = "203.0.113.9";
            return nat;
        };
    }
    void TearDown() override
    {
        CloseServerProcess();
        MasterClientServices().EngineNatResult = nullptr;
        TGameMenusTest::TearDown();
    }
    // The server executable that StartLocalServer starts: the program file itself.
    static void ServerProgram(const std::string& script)
    {
        const std::string text = "#!/bin/sh\n" + script + "\n";
        ASSERT_TRUE(SaveBytes(ProgramFile(), text.data(), text.size()));
        chmod(ProgramFile().c_str(), 0755);
    }
    static Ref<TMessageBoxMenuDialog> OpenBox() { return std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog); }

    std::vector<std::string> loading;
    int pumps = 0;
};

TEST_F(HostScreenTest, MapChoicesAreTheMapFilesWithHubChosen)
{
    ShipMaps({"A.MAP", "hub.map", "x.txt", "City.Map"});
    auto host = Show<THostMenuScreen>();
    EXPECT_EQ(host->_mapBox->Choices, (std::vector<std::string>{"a", "hub", "city"}));
    EXPECT_EQ(host->_mapBox->SelectedIndex, 1);
    EXPECT_EQ(host->_nameBox->Text, "DV Server");
    EXPECT_EQ(host->_portBox->Text, "23456");
    EXPECT_EQ(host->_advertiseCheckbox->Checked, 1);
    EXPECT_EQ(host->_ffCheckbox->Checked, 0);
}

TEST_F(HostScreenTest, WithoutAHubTheConfiguredStartMapIsChosen)
{
    struct TStartMapChoiceCase {
        std::vector<std::string> Maps;
        std::string StartMap;
        int Chosen;
    };
    const TStartMapChoiceCase cases[] = {
        {{"objective.map", "start.map", "wave.map"}, "start", 1},
        {{"objective.map", "start.map", "wave.map"}, "WAVE", 2},
        {{"objective.map", "start.map", "hub.map"}, "start", 2},  // a hub goes first
        {{"objective.map", "wave.map"}, "start", 0},              // a start map not shipped
    };
    for (const auto& c : cases) {
        ShipOnlyMaps(c.Maps);
        GameEngine->_configFile->Game_StartMap = c.StartMap;
        auto host = Show<THostMenuScreen>();
        EXPECT_EQ(host->_mapBox->SelectedIndex, c.Chosen) << c.StartMap << " of " << c.Maps.size();
    }
}

TEST_F(HostScreenTest, PasswordShowsOneStarACharacter)
{
    auto host = Show<THostMenuScreen>();
    host->_passwordBox->Text = "s3cret";
    const auto& font = *MenuMedia().Font;
    graphics_->Calls.clear();
    host->_passwordBox->Render(1, 0, 0, 159, 17);
    std::vector<int> glyphs;
    for (const auto& call : graphics_->Calls)
        if (call.Kind == TDrawKind::Image && call.Image == font.Image->_image.get()) glyphs.push_back(call.Frame);
    EXPECT_EQ(glyphs, std::vector<int>(6, '*' - 1));
}

TEST_F(HostScreenTest, HostWritesTheServerSettingsAndTheServerSwitch)
{
    ShipMaps({"hub.map", "city.map"});
    ServerProgram("exit 0");
    auto host = Show<THostMenuScreen>();
    host->_mapBox->SelectedIndex = 1;
    host->_portBox->Text = "27015";
    host->_nameBox->Text = "Night Shift";
    host->_passwordBox->Text = "s3cret";
    Press(host->_ffCheckbox);
    Press(host->_advertiseCheckbox);
    Press(host->_hostButton);
    const auto& config = *GameEngine->_configFile;
    EXPECT_EQ(config.Game_StartMap, "city");
    EXPECT_EQ(config.Game_Port, 27015);
    EXPECT_EQ(config.Game_ServerName, "Night Shift");
    EXPECT_EQ(config.Game_Password, "s3cret");
    EXPECT_EQ(config.Game_CloseOnNoClients, 1);
    EXPECT_EQ(config.Game_DoNotAdvertise, 1) << "not advertised";
    EXPECT_EQ(config.Game_FriendlyFire, 1);
    EXPECT_EQ(LoadText("cfg/args.cfg"), "-server 1");
    EXPECT_EQ(loading.front(), "Starting 203.0.113.9:27015...");
}

TEST_F(HostScreenTest, AServerThatReportsHostingIsJoinedOverTheLocalHostAndKeepsRunning)
{
    ServerProgram("echo 'Loading map ...'\necho '[x]Hosting server on port 23456...'\nexec sleep 30");
    auto chat = std::make_shared<TAnnouncementRecorder>();
    GameIRC = chat;
    GameEngine->_configFile->Game_DoNotAdvertise = 0;
    GameEngine->_configFile->Game_Password = "pw";
    EXPECT_EQ(THostMenuScreen::StartLocalServer(), 0);
    ASSERT_NE(LocalServerProcess, nullptr);
    EXPECT_TRUE(LocalServerProcess->Running()) << "the pipes closed, the server goes on";
    EXPECT_EQ(joined, (std::vector<std::string>{"localhost:23456 pw"}));
    EXPECT_TRUE(ActiveIs<TJoinMenuScreen>());
    EXPECT_EQ(loading.back(), "Connecting to localhost:23456...");
    EXPECT_EQ(chat->announced, (std::vector<std::string>{"{username} is hosting on [c=0,200,0]203.0.113.9:23456[/c]."}))
        << "and no second one for joining the local host";
}

TEST_F(HostScreenTest, ASilentServerTimesOutOnTheClockWhileTheLoopKeepsRunning)
{
    ServerProgram("exec sleep 30");
    SetClockSource([this] { return clock_ += 500; });
    EXPECT_EQ(THostMenuScreen::StartLocalServer(), 0);
    EXPECT_GT(pumps, 100) << "sockets and window were serviced throughout";
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Text, "Timeout occured while trying to create local server.");
    EXPECT_TRUE(joined.empty());
    ASSERT_NE(LocalServerProcess, nullptr);
    EXPECT_TRUE(LocalServerProcess->Running()) << "left to the next Host or the program's end";
}

TEST_F(HostScreenTest, AServerThatEndsBeforeReportingJoinsNothing)
{
    ServerProgram("echo 'Unable to open listening port.'\nexit 1");
    EXPECT_EQ(THostMenuScreen::StartLocalServer(), 0);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Text, "Could not start the server: it ended before it was ready to host.");
    EXPECT_TRUE(joined.empty());
    EXPECT_FALSE(ActiveIs<TJoinMenuScreen>());
}

TEST_F(HostScreenTest, HostingAgainStopsTheEarlierServerAndTheProgramsEndStopsTheLast)
{
    ServerProgram("echo 'Hosting server on port 1'\nexec sleep 30");
    THostMenuScreen::StartLocalServer();
    const auto first = LocalServerProcess;
    ASSERT_NE(first, nullptr);
    auto host = Show<THostMenuScreen>();
    Press(host->_hostButton);
    EXPECT_FALSE(first->Running());
    const auto second = LocalServerProcess;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->Running());
    CloseServerProcess();
    EXPECT_FALSE(second->Running());
    EXPECT_EQ(LocalServerProcess, nullptr);
}

}  // namespace
