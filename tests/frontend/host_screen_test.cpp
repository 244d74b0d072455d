// The host screen and the background server: the map choices, the port the host and manual
// join screens offer, the game's settings on the server's command line, and StartLocalServer
// against small stand-ins for the server executable that report hosting, stay silent or end at
// once.
#include "engine/app_args.h"
#include "engine/pak_file_api.h"
#include "engine/port_setting.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/manual_join_menu_screen.h"
#include "game_menus_test_support.h"
#include "net/master_client_services.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/reaped_child.h"

#include <functional>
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
    // The configuration as the game's start leaves it: the file's port line (none: null), the
    // "-port" switch (none: null), and a port that is none refused.
    static void StartWithPort(const char* fileText, const char* switchText)
    {
        const std::string file = fileText ? std::string("[game]\nport=") + fileText + "\n" : "";
        ASSERT_TRUE(SaveBytes("player.ini", file.data(), file.size()));
        AppArgs() = {ProgramFile()};
        if (switchText) AppArgs().insert(AppArgs().end(), {"-port", switchText});
        GameEngine->_configFile->Load("player.ini");
        RefusePortSetting(*GameEngine->_configFile, "Game_Port");
        AppArgs() = {ProgramFile()};
    }

    std::vector<std::string> loading;
    int pumps = 0;
};

// Every packed map is a choice, whatever its name.
TEST_F(HostScreenTest, MapChoicesAreTheMapFilesWithHubChosen)
{
    ShipMaps({"A.MAP", "hub.map", "x.txt", "Test.map", "City.Map"});
    auto host = Show<THostMenuScreen>();
    EXPECT_EQ(host->_mapBox->Choices, (std::vector<std::string>{"a", "hub", "test", "city"}));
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

// A hosted game's settings are that game's: they reach its server as the server's own
// switches, the password in its environment (a command line is readable by every user of
// the machine), and the player's saved configuration keeps its own, the port apart.
TEST_F(HostScreenTest, HostGivesTheGameToItsServerAndLeavesTheSavedSettingsAlone)
{
    ShipMaps({"hub.map", "city.map"});
    ServerProgram("printf '%s\\n' \"$@\" > server.args\necho \"password=$DROVASK_SERVER_PASSWORD\" >> server.args");
    auto& config = *GameEngine->_configFile;
    const TGameINIFile before = config;
    auto host = Show<THostMenuScreen>();
    host->_mapBox->SelectedIndex = 1;
    host->_portBox->Text = "27015";
    host->_nameBox->Text = "Night Shift";
    host->_passwordBox->Text = "s3cret";
    Press(host->_ffCheckbox);
    Press(host->_advertiseCheckbox);
    Press(host->_hostButton);
    ASSERT_NE(LocalServerProcess, nullptr);
    LocalServerProcess->Wait();

    EXPECT_EQ(LoadText("server.args"), "-server\n1\n-map\ncity\n-port\n27015\n-servername\nNight Shift\n"
                                       "-closeonnoclients\n1\n-donotadvertise\n1\n-friendlyfire\n1\npassword=s3cret\n");
    EXPECT_EQ(config.Game_Port, 27015) << "the port is the player's setting";
    EXPECT_EQ(config.Game_StartMap, before.Game_StartMap);
    EXPECT_EQ(config.Game_ServerName, before.Game_ServerName);
    EXPECT_EQ(config.Game_Password, before.Game_Password);
    EXPECT_EQ(config.Game_CloseOnNoClients, before.Game_CloseOnNoClients);
    EXPECT_EQ(config.Game_DoNotAdvertise, before.Game_DoNotAdvertise);
    EXPECT_EQ(config.Game_FriendlyFire, before.Game_FriendlyFire);
    EXPECT_EQ(FileType("cfg/args.cfg"), FILETYPE_NONE) << "no switch file a next start could take up";
    EXPECT_EQ(loading.front(), "Starting 203.0.113.9:27015...");
}

// The map the program was started on is a game for this player alone: nobody else joins, so
// its server waits for no router and no NAT test.
TEST_F(HostScreenTest, ALocalGamesServerMapsNoPortAndTestsNoNat)
{
    const auto arguments = THostMenuScreen::ServerArguments(LocalGame("start"), 12345);
    const std::vector<std::string> switches(arguments.begin() + 1, arguments.end());
    EXPECT_EQ(switches, (std::vector<std::string>{"-server", "1", "-map", "start", "-port", "12345", "-servername",
                                                  "DV Server", "-closeonnoclients", "1", "-donotadvertise", "1",
                                                  "-friendlyfire", "0", "-upnp", "0", "-stunhost", ""}));
}

// A map that would not load is refused before a server is started for it, with a line that
// names the map, its file and what is wrong.
TEST_F(HostScreenTest, AMapThatWouldNotLoadIsRefusedAndNothingIsHosted)
{
    ServerProgram("echo started > server.started");
    std::vector<uint8_t> junk(20000);
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 7919 % 251);
    std::vector<uint8_t> truncated = EmptyMapFile()->Bytes;
    truncated.resize(15);
    auto pak = CreatePakFile();
    pak->AddFile("Bin/Maps/junk.map", std::make_shared<TBank>(junk));
    pak->AddFile("Bin/Maps/cut.map", std::make_shared<TBank>(truncated));
    const struct {
        std::string map, message;
    } cases[] = {
        {"nosuchmap", "Unable to load map 'nosuchmap' (pak::Bin\\Maps\\nosuchmap.map): the game has no map of that name."},
        {"junk", "Unable to load map 'junk' (pak::Bin\\Maps\\junk.map): it is not a map file."},
        {"cut", "Unable to load map 'cut' (pak::Bin\\Maps\\cut.map): it is damaged (it ends too soon)."},
        {"/nowhere/mine.map", "Unable to load map '/nowhere/mine.map': there is no such file."},
        {"", "No map was chosen to host."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        THostedGame game;
        game.Map = c.map;
        EXPECT_EQ(THostMenuScreen::StartLocalServer(game), 0);
        ASSERT_NE(OpenBox(), nullptr);
        EXPECT_EQ(OpenBox()->Text, c.message);
        EXPECT_EQ(LocalServerProcess, nullptr);
        TMenuScreen::ActiveDialog = nullptr;
    }
    EXPECT_EQ(FileType("server.started"), FILETYPE_NONE);
    EXPECT_TRUE(loading.empty()) << "not even the loading screen";
    pak->Dispose();
}

// A map the game was started on ("-map") that would not load is not saved for later starts,
// where a dedicated server would host it: the file keeps its own start map, else the default.
TEST_F(HostScreenTest, ARefusedStartMapIsNotSaved)
{
    for (const char* fileMap : {"wave", "", "nosuchmap"}) {
        SCOPED_TRACE(fileMap);
        const std::string file = *fileMap ? std::string("[game]\nstartmap=") + fileMap + "\n" : "";
        ASSERT_TRUE(SaveBytes("player.ini", file.data(), file.size()));
        AppArgs() = {ProgramFile(), "-map", "nosuchmap"};
        auto& config = *GameEngine->_configFile;
        config.Load("player.ini");
        EXPECT_EQ(THostMenuScreen::StartLocalServer(LocalGame(config.Game_StartMap)), 0);
        TMenuScreen::ActiveDialog = nullptr;
        ASSERT_EQ(config.Save("saved.ini"), 1);
        AppArgs() = {ProgramFile()};
        TGameINIFile saved;
        saved.Load("saved.ini");
        EXPECT_EQ(saved.Game_StartMap, *fileMap ? fileMap : TGameINIFile().Game_StartMap);

        config.Game_StartMap = "city";
        ASSERT_EQ(config.Save("saved.ini"), 1);
        saved.Load("saved.ini");
        EXPECT_EQ(saved.Game_StartMap, "city") << "a start map chosen later";
    }
}

// A port typed on the screen that is not a whole number from 1 to 65535 is refused there: the
// player keeps the screen to correct it, the server already running keeps running, and the
// setting keeps its value. A port setting refused when the game started (a game started on a
// map with "-port 99999") holds none: no server is started for it, and nothing more is shown,
// since the start told the player.
TEST_F(HostScreenTest, APortThatIsNotOneIsRefusedAndNothingIsHosted)
{
    ShipMaps({"start.map"});
    ServerProgram("echo started >> server.started\necho 'Hosting server on port 1'\nexec sleep 30");
    THostMenuScreen::StartLocalServer(LocalGame("start"));
    const auto running = LocalServerProcess;
    ASSERT_NE(running, nullptr);
    for (const char* typed : {"0", "65536", "99999", "-1", "12a", ""}) {
        SCOPED_TRACE(typed);
        auto host = Show<THostMenuScreen>();
        host->_portBox->Text = typed;
        Press(host->_hostButton);
        ASSERT_NE(OpenBox(), nullptr);
        EXPECT_EQ(OpenBox()->Text, "The port number must be a whole number from 1 to 65535.");
        EXPECT_TRUE(ActiveIs<THostMenuScreen>());
        EXPECT_EQ(LocalServerProcess, running);
        EXPECT_TRUE(running->Running());
        EXPECT_EQ(GameEngine->_configFile->Game_Port, 23456);
        TMenuScreen::ActiveDialog = nullptr;
    }
    CloseServerProcess();

    GameEngine->_configFile->Game_Port = 0;
    const std::size_t loadingScreens = loading.size();
    EXPECT_EQ(THostMenuScreen::StartLocalServer(LocalGame("start")), 0);
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_EQ(LocalServerProcess, nullptr);
    EXPECT_EQ(loading.size(), loadingScreens) << "not even the loading screen";
    EXPECT_EQ(LoadText("server.started"), "started\n") << "only the first server was started";
}

// A port box offers the port the game keeps: after a refusal, the one the file keeps for the
// next start, so the player's Host or Connect is not refused a second time; when the file's
// own was the one refused, the setting's default, on which the next start would host.
TEST_F(HostScreenTest, BothPortBoxesOfferThePortTheGameKeepsAfterARefusal)
{
    const struct {
        const char* fileText;    // null: the file has no port line
        const char* switchText;  // null: no "-port"
        const char* offered;
    } cases[] = {
        {"23456", "99999", "23456"}, {"23456", "abc", "23456"}, {nullptr, "99999", "12345"},
        {"70000", "99999", "12345"}, {"0", "", "12345"},        {"abc", nullptr, "12345"},
        {"23456", nullptr, "23456"}, {"23456", "34567", "34567"},  // a switch that names a port holds for the run
    };
    const struct {
        const char* name;
        std::function<std::string()> portBox;
    } screens[] = {
        {"Host Game", [this] { return Show<THostMenuScreen>()->_portBox->Text; }},
        {"Manual Join", [this] { return Show<TManualJoinMenuScreen>()->_portBox->Text; }},
    };
    for (const auto& c : cases) {
        StartWithPort(c.fileText, c.switchText);
        for (const auto& screen : screens) {
            EXPECT_EQ(screen.portBox(), c.offered) << screen.name << ": file " << (c.fileText ? c.fileText : "without")
                                                   << ", switch " << (c.switchText ? c.switchText : "none");
        }
    }
}

// Host with the port the box offers after a refused "-port" hosts there, with no second
// refusal, and that port is the player's setting again.
TEST_F(HostScreenTest, HostWithTheOfferedPortAfterARefusedSwitchHostsOnTheFilesPort)
{
    ShipMaps({"start.map"});
    ServerProgram("printf '%s\\n' \"$@\" > server.args\necho 'Hosting server on port 23456'\nexec sleep 30");
    StartWithPort("23456", "99999");
    ASSERT_EQ(GameEngine->_configFile->Game_Port, 0);
    auto host = Show<THostMenuScreen>();
    Press(host->_hostButton);
    const auto box = OpenBox();
    EXPECT_EQ(box ? box->Text : "", "") << "no second refusal";
    ASSERT_NE(LocalServerProcess, nullptr);
    EXPECT_NE(LoadText("server.args").find("-port\n23456\n"), std::string::npos) << LoadText("server.args");
    EXPECT_EQ(joined, (std::vector<std::string>{"localhost:23456 "}));
    EXPECT_EQ(GameEngine->_configFile->Game_Port, 23456);
}

TEST_F(HostScreenTest, AServerThatReportsHostingIsJoinedOverTheLocalHostAndKeepsRunning)
{
    ShipMaps({"start.map"});
    ServerProgram("echo 'Loading map ...'\necho '[x]Hosting server on port 23456...'\nexec sleep 30");
    auto chat = std::make_shared<TAnnouncementRecorder>();
    GameIRC = chat;
    THostedGame game;
    game.Map = "start";
    game.Password = "pw";
    EXPECT_EQ(THostMenuScreen::StartLocalServer(game), 0);
    ASSERT_NE(LocalServerProcess, nullptr);
    EXPECT_TRUE(LocalServerProcess->Running()) << "the pipes closed, the server goes on";
    EXPECT_EQ(joined, (std::vector<std::string>{"localhost:23456 pw"}));
    EXPECT_TRUE(ActiveIs<TJoinMenuScreen>());
    EXPECT_EQ(loading.back(), "Connecting to localhost:23456...");
    EXPECT_EQ(chat->announced, (std::vector<std::string>{"{username} is hosting on [c=0,200,0]203.0.113.9:23456[/c]."}))
        << "and no second one for joining the local host";
}

// A hosted game's server ends on its own once its last player has left: it is reaped then,
// not left a zombie of the game until the next "Host" or the program's end.
TEST_F(HostScreenTest, AServerThatEndsAfterHostingIsReapedAtOnce)
{
    ShipMaps({"start.map"});
    // Hosts until the game closes its pipes, as it does once it has seen the hosting line.
    ServerProgram("echo 'Hosting server on port 23456'\nread never\nexit 0");
    THostMenuScreen::StartLocalServer(LocalGame("start"));
    ASSERT_NE(LocalServerProcess, nullptr);
    EXPECT_EQ(joined.size(), 1u);
    EXPECT_TRUE(ChildReapedWithin(LocalServerProcess->Pid(), 10000));
    EXPECT_EQ(LocalServerProcess->Wait(), 0) << "how it ended is kept";
}

TEST_F(HostScreenTest, ASilentServerTimesOutOnTheClockWhileTheLoopKeepsRunning)
{
    ShipMaps({"start.map"});
    ServerProgram("exec sleep 30");
    SetClockSource([this] { return clock_ += 500; });
    EXPECT_EQ(THostMenuScreen::StartLocalServer(LocalGame("start")), 0);
    EXPECT_GT(pumps, 100) << "sockets and window were serviced throughout";
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Text, "Timeout occured while trying to create local server.");
    EXPECT_TRUE(joined.empty());
    ASSERT_NE(LocalServerProcess, nullptr);
    EXPECT_TRUE(LocalServerProcess->Running()) << "left to the next Host or the program's end";
}

// The box says why, as the server told it on its standard error (a server prints its fatal
// message there, as a message box of a program without one).
TEST_F(HostScreenTest, AServerThatEndsBeforeReportingJoinsNothingAndTheBoxSaysWhy)
{
    ShipMaps({"start.map"});
    const struct {
        std::string script, shown;
    } cases[] = {
        {"echo 'Unable to open listening port.'", "it ended before it was ready to host."},
        {"printf 'Notify (serious): [FATAL]Unable to open listening port.\\n\\nPort is possibly already in use?\\n' >&2",
         "Unable to open listening port. Port is possibly already in use?"},
        {"echo '[ERROR]Failed to delete file: Updater' >&2\n"
         "echo 'Notify (serious): [FATAL]Unable to create connection to master server.' >&2",
         "Unable to create connection to master server."},
        {"echo 'loading' >&2\necho 'Segmentation fault' >&2", "Segmentation fault"},
        // A test build's leak report after the message.
        {"printf 'Notify (serious): [FATAL]Unable to open listening port.\\n\\n==41==ERROR: LeakSanitizer\\n' >&2",
         "Unable to open listening port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TMenuScreen::ActiveDialog = nullptr;
        ServerProgram(c.script + "\nexit 1");
        EXPECT_EQ(THostMenuScreen::StartLocalServer(LocalGame("start")), 0);
        ASSERT_NE(OpenBox(), nullptr);
        EXPECT_EQ(OpenBox()->Text, "Could not start the server: " + c.shown);
        EXPECT_TRUE(joined.empty());
        EXPECT_FALSE(ActiveIs<TJoinMenuScreen>());
    }
}

TEST_F(HostScreenTest, HostingAgainStopsTheEarlierServerAndTheProgramsEndStopsTheLast)
{
    ShipMaps({"start.map"});
    ServerProgram("echo 'Hosting server on port 1'\nexec sleep 30");
    THostMenuScreen::StartLocalServer(LocalGame("start"));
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
