// The server browser, manual join and the one way of joining: rows from the master's records,
// the refresh timers against the real master program, the password question, the refusal
// messages and what a joined game does.
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/manual_join_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "game_menus_test_support.h"
#include "net/master_messages.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"

namespace {

std::shared_ptr<TGameInfo> Record(const std::string& name, const std::string& map, int players, int ping,
                                  int protectedByPassword = 0)
{
    auto game = std::make_shared<TGameInfo>();
    game->Name = name;
    game->MapName = map;
    game->PlayerCount = players;
    game->MaxPlayerCount = 4;
    game->IP = "10.0.0." + std::to_string(players + 1);
    game->Port = 27015;
    game->Ping = ping;
    game->PasswordProtected = protectedByPassword;
    return game;
}

// Joins are recorded as "host:port password" in joined, and joinResult sets the answer they get,
// so tests of joining need no game server. A master runs only in tests that call StartMaster.
class ServerBrowserTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        RecordJoins();
        MenuSessionServices().FinishRenderLoading = [this] { ++loadingFinished; };
    }
    void TearDown() override
    {
        // The client disconnects before the master process goes, and both come before the base's
        // clean-up because the master's database lies in dir_, which the base provides.
        TGameInfo::Disconnect();
        master_.reset();
        TGameMenusTest::TearDown();
    }
    static std::vector<std::string> RowCells(const TJoinMenuScreen& browser, std::size_t row)
    {
        // at() throws for a missing row, so the test fails there instead of reading past the end.
        return std::static_pointer_cast<TServerListRow>(browser._listBox->Items.at(row))->Cells;
    }
    Ref<TJoinMenuScreen> BrowserWith(const std::vector<std::shared_ptr<TGameInfo>>& games)
    {
        auto browser = Show<TJoinMenuScreen>();
        // Puts the records straight into the browser and rebuilds the rows at once, so callers
        // wait for neither the fetch nor the rebuild timer.
        browser->_gameServerList = games;
        browser->UpdateServerList();
        return browser;
    }
    // The row may lie outside the list, which one test uses on purpose. In Tap the 32 is the space
    // key, in StepFor it is milliseconds.
    void FireOnRow(TJoinMenuScreen& browser, int row)
    {
        TMenuScreen::FocusElement(browser._listBox);
        browser._listBox->SelectedIndex = row;
        Tap(32);
        StepFor(32);
    }
    // Null both when no dialog is open and when the open one is not a message box.
    static Ref<TMessageBoxMenuDialog> OpenBox() { return std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog); }
    // The real master program with a fresh database, connected.
    void StartMaster()
    {
        RegisterMasterClasses();
        master_ = std::make_unique<TMasterProcess>((dir_.Path() / "master.db").string());
        // A failed ASSERT leaves this helper but not the test that called it, which then runs on
        // without a connection.
        ASSERT_TRUE(master_->Started());
        ASSERT_EQ(TGameInfo::Connect("127.0.0.1", master_->Port), 1);
        TGameInfo::RegisterClient();
    }

    int loadingFinished = 0;
    // Resetting the pointer ends the process, which is how a test takes the master away.
    std::unique_ptr<TMasterProcess> master_;
};

TEST_F(ServerBrowserTest, RowsFollowTheRecordsUnsorted)
{
    // The names are out of alphabetical order, so any sorting would show. The maps come as a
    // packed path, a bare name and a file name, and each must shrink to the plain name. A ping of
    // -1 shows as "-" and -2 as an empty cell.
    auto browser = BrowserWith({Record("Zed's", "pak::Bin\\Maps\\city.map", 3, 45), Record("Amy's", "hub", 0, -1),
                                Record("Untested", "hub.map", 1, -2)});
    ASSERT_EQ(browser->_listBox->Items.size(), 3u);
    EXPECT_EQ(RowCells(*browser, 0), (std::vector<std::string>{"", "Zed's", "city", "3 / 4", "45"}));
    EXPECT_EQ(RowCells(*browser, 1), (std::vector<std::string>{"", "Amy's", "hub", "0 / 4", "-"}));
    EXPECT_EQ(RowCells(*browser, 2), (std::vector<std::string>{"", "Untested", "hub", "1 / 4", ""}));
    EXPECT_EQ(browser->_listBox->ColumnNames, (std::vector<std::string>{" ", "Name", "Map", "Users", "Ping"}));
}

TEST_F(ServerBrowserTest, RowsAreRebuiltEverySecondAndTheListFetchedEveryFive)
{
    StartMaster();
    auto browser = Show<TJoinMenuScreen>();
    EXPECT_TRUE(browser->_listBox->Items.empty());
    // Registered after the browser has opened with an empty list, so the row can only come from a
    // later fetch.
    TGameInfo::RegisterServer("Harbour Night", "pak::Bin\\Maps\\harbour.map", 1, 4, 27015, "", 0, 0);
    StepFor(4000);
    EXPECT_TRUE(browser->_listBox->Items.empty()) << "not fetched again before five seconds";
    // Brings the total to 5400 ms, just past the fetch at five seconds.
    StepFor(1400);
    ASSERT_EQ(browser->_listBox->Items.size(), 1u);
    EXPECT_EQ(RowCells(*browser, 0), (std::vector<std::string>{"", "Harbour Night", "harbour", "1 / 4", ""}));

    // Changes the browser's own record, not the master's. The rebuild has to pick it up from
    // there, well before the next fetch is due.
    browser->_gameServerList[0]->Ping = 37;
    StepFor(300);
    EXPECT_EQ(RowCells(*browser, 0)[4], "") << "a new ping shows with the next rebuild";
    StepFor(1000);
    EXPECT_EQ(RowCells(*browser, 0)[4], "37");
}

TEST_F(ServerBrowserTest, WhileTheMasterIsAwayTheBrowserSaysSoAndListsAgainOnceItIsBack)
{
    StartMaster();
    TGameInfo::RegisterServer("Harbour Night", "pak::Bin\\Maps\\harbour.map", 1, 4, 27015, "", 0, 0);
    auto browser = Show<TJoinMenuScreen>();
    // The main loop polls the master connection every pass.
    const auto stepWithMaster = [&](int ms) {
        // Runs whole steps of 16 ms and so rounds up: 5400 ms becomes 338 steps, or 5408 ms.
        // Without the poll after each step the client would not notice that the connection was
        // lost or is back.
        for (int passed = 0; passed < ms; passed += 16) {
            Step(16);
            TGameInfo::Poll();
        }
    };
    stepWithMaster(5400);
    ASSERT_EQ(browser->_listBox->Items.size(), 1u);
    EXPECT_EQ(browser->_masterStatus->Text, "");

    // Must be read before the reset below destroys the process object. The new master has to
    // listen on the same port, since the client is not told of another one.
    const int port = master_->Port;
    master_.reset();
    // A little over one second is enough for the notice, while the old rows may stay until the
    // next fetch. The list is therefore checked only after five seconds more.
    stepWithMaster(1100);
    EXPECT_EQ(browser->_masterStatus->Text, TJoinMenuScreen::MASTER_UNREACHABLE);
    stepWithMaster(5000);
    EXPECT_TRUE(browser->_listBox->Items.empty());

    master_ = std::make_unique<TMasterProcess>((dir_.Path() / "master.db").string(), DROVASK_MASTER_EXE, port);
    ASSERT_TRUE(master_->Started());
    // Leaves time for the client to reconnect, register its server again and fetch the list.
    stepWithMaster(15000);
    EXPECT_EQ(browser->_masterStatus->Text, "");
    ASSERT_EQ(browser->_listBox->Items.size(), 1u) << "listed again: the game registered its server anew";
    EXPECT_EQ(RowCells(*browser, 0)[1], "Harbour Night");
}

TEST_F(ServerBrowserTest, FireOnAnEmptyListOrPastItsLastRowDoesNothing)
{
    auto browser = BrowserWith({});
    // Row 0 of an empty list is the first case, row 3 of a list with one entry the second. That
    // entry has no password, so a fire that counted would show up in joined.
    FireOnRow(*browser, 0);
    browser->_gameServerList = {Record("One", "hub", 1, 10)};
    browser->UpdateServerList();
    FireOnRow(*browser, 3);
    EXPECT_TRUE(joined.empty());
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr);
}

TEST_F(ServerBrowserTest, AProtectedServerIsJoinedOnlyWithAPasswordGiven)
{
    struct TAnswerCase {
        const char* typed;
        bool cancel;
        std::vector<std::string> joined;
    };
    // Cancelling drops even a typed password, and one of blanks counts as none. Only the last case
    // joins.
    const TAnswerCase cases[] = {
        {"secret", true, {}}, {"   ", false, {}}, {"secret", false, {"10.0.0.2:27015 secret"}}};
    for (const TAnswerCase& c : cases) {
        joined.clear();
        auto browser = BrowserWith({Record("Locked", "hub", 1, 10, 1)});
        FireOnRow(*browser, 0);
        ASSERT_NE(browser->_passwordDialog, nullptr);
        EXPECT_EQ(browser->_passwordDialog->Title, "Password Required");
        EXPECT_EQ(browser->_passwordDialog->InputBox->Masked, 1);
        // Gives the dialog time to open before the first key is typed.
        StepFor(224);
        Type(c.typed);
        Step();
        // Down (40) leaves the input box for the buttons, where Right (39) moves on to cancelling
        // and space (32) presses the focused one. The steps between the taps let each key be
        // handled before the next.
        Tap(40);
        Step();
        if (c.cancel) {
            Tap(39);
            Step();
        }
        Tap(32);
        Step();
        // Waits for the dialog to close. Both pointers must then be null however it was answered,
        // so no server is left waiting for a password.
        StepFor(464);
        EXPECT_EQ(joined, c.joined) << c.typed << (c.cancel ? " cancelled" : "");
        EXPECT_EQ(browser->_passwordDialog, nullptr);
        EXPECT_EQ(browser->_passwordServer, nullptr);
    }
}

TEST_F(ServerBrowserTest, EveryRefusalBecomesItsMessageAndTheGameIsNotEntered)
{
    struct TRefusalCase {
        int code;
        const char* message;
    };
    // Code 9 has no message of its own and gets the same advice as code 2.
    const TRefusalCase cases[] = {
        {1, "Server is currently full!"},
        {2, "Unable to connect to server. Ask the host to forward their ports (see https://portforward.com for how)!"},
        {3, "The password given was invalid, server refused connection."},
        {4, "Your version of the game does not match the servers."},
        {5, "Your data files appears to be corrupt, if you are making mods, check our website for further information."},
        {6, "Your computer has been banned (either from this server or globally)."},
        {9, "Unable to connect to server. Ask the host to forward their ports (see https://portforward.com for how)!"},
    };
    int entered = 0;
    EngineServices().Gameplay.NewGameState = [&] {
        ++entered;
        return std::make_shared<TState>();
    };
    for (const TRefusalCase& c : cases) {
        // Clears away the last case's box, so the one found below belongs to this code.
        TMenuScreen::ResetMenuSystem();
        joinResult = c.code;
        auto server = std::make_shared<TGameInfo>();
        server->IP = "10.0.0.7";
        EXPECT_EQ(TJoinMenuScreen::ConnectToServer(server), 0);
        ASSERT_NE(OpenBox(), nullptr);
        EXPECT_EQ(OpenBox()->Text, c.message) << c.code;
        EXPECT_EQ(OpenBox()->Choices, std::vector<std::string>{"Ok"});
    }
    EXPECT_EQ(entered, 0);
    // One for each of the seven refusals: loading has to be finished even when no game is entered.
    EXPECT_EQ(loadingFinished, 7);
}

TEST_F(ServerBrowserTest, WithoutAUserNameNoConnectionIsTried)
{
    // The name is checked before any connection is made, so an empty record will do as the server.
    GameEngine->_configFile->Profile_Username = "";
    EXPECT_EQ(TJoinMenuScreen::ConnectToServer(std::make_shared<TGameInfo>()), 0);
    EXPECT_TRUE(joined.empty());
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Text, "You need a username to enter a game! Please enter one in the loadout menu.");
}

TEST_F(ServerBrowserTest, AJoinedGameIsEnteredAndOnlyARemoteOneAnnounced)
{
    auto chat = std::make_shared<TAnnouncementRecorder>();
    GameIRC = chat;
    Ref<TState> entered;
    // Keeps the state it hands out, so each round compares the engine's state with the newest one
    // and not with one left from the round before.
    EngineServices().Gameplay.NewGameState = [&] { return entered = std::make_shared<TState>(); };
    // Both spellings of the own machine are entered like the remote address but not announced. The
    // announcement's "{username}" is passed on as it stands, not filled in here.
    for (const char* ip : {"127.0.0.1", "localhost", "10.0.0.9"}) {
        auto server = std::make_shared<TGameInfo>();
        server->IP = ip;
        server->Port = 27015;
        EXPECT_EQ(TJoinMenuScreen::ConnectToServer(server), 1);
        EXPECT_EQ(GameEngine->_state, entered) << ip;
    }
    EXPECT_EQ(chat->announced, (std::vector<std::string>{"{username} connected to [c=0,200,0]10.0.0.9:27015[/c]."}));
}

TEST_F(ServerBrowserTest, ManualJoinTakesAWholePortFrom1To65535AndAHost)
{
    const std::string badPort = "The port number must be a whole number from 1 to 65535.";
    struct TAddressCase {
        const char* host;
        const char* port;
        std::string joined;  // empty: refused with the message
        std::string message;
    };
    // Blanks around host and port are dropped, and 1 and 65535 are the outermost ports taken. Cut
    // to 16 bits, 65536 would become 0 and 123412402 would pass as port 8114, so the range must be
    // checked on the full number. "12a" must not be read as 12.
    const TAddressCase cases[] = {
        {"192.0.2.4", "27015", "192.0.2.4:27015 pw", ""},
        {" localhost ", " 1 ", "localhost:1 pw", ""},
        {"192.0.2.4", "65535", "192.0.2.4:65535 pw", ""},
        {"192.0.2.4", "123412402", "", badPort},
        {"192.0.2.4", "65536", "", badPort},
        {"192.0.2.4", "0", "", badPort},
        {"192.0.2.4", "-1", "", badPort},
        {"192.0.2.4", "12a", "", badPort},
        {"192.0.2.4", "", "", badPort},
        {"", "27015", "", "Please enter the server's IP address or host name."},
    };
    for (const TAddressCase& c : cases) {
        joined.clear();
        TMenuScreen::ResetMenuSystem();
        auto manual = Show<TManualJoinMenuScreen>();
        // The port box starts with the configured game port. The test then writes over it.
        EXPECT_EQ(manual->_portBox->Text, std::to_string(GameEngine->_configFile->Game_Port));
        manual->_ipBox->Text = c.host;
        manual->_portBox->Text = c.port;
        manual->_passwordBox->Text = "pw";
        // An accepted address leads on to the server browser, a refused one leaves the manual
        // screen open under the message.
        Press(manual->_connectButton);
        if (c.joined.empty()) {
            EXPECT_TRUE(joined.empty()) << c.port;
            EXPECT_TRUE(ActiveIs<TManualJoinMenuScreen>()) << c.port << ": the address stays to be corrected";
            ASSERT_TRUE(OpenBox()) << c.port;
            EXPECT_EQ(OpenBox()->Text, c.message);
        } else {
            EXPECT_EQ(joined, std::vector<std::string>{c.joined});
            EXPECT_TRUE(ActiveIs<TJoinMenuScreen>());
        }
    }
}

// Handed to the outer test's helper and to the inner test's check alike; with different names the
// inner test would not recognise its namespace.
constexpr const char* UNKNOWN_HOST_NAMESPACE_VARIABLE = "DROVASK_UNKNOWN_HOST_NAMESPACE";

// The name is looked up for real, so only where no query can leave the machine.
TEST(ManualJoinNamespace, AHostNameThatDoesNotResolveIsSaidSo)
{
    // The inner test is named by a string, which the compiler cannot check: renaming the suite or
    // the test below means changing it here too.
    ExpectInnerTestsPass(UNKNOWN_HOST_NAMESPACE_VARIABLE, "ServerBrowserInNamespace.ManualJoinOfAHostNameThatDoesNotResolve", 1);
}

// Adds nothing to the fixture, but gives the inner test a suite name of its own for the outer test
// to call.
class ServerBrowserInNamespace : public ServerBrowserTest {};

TEST_F(ServerBrowserInNamespace, ManualJoinOfAHostNameThatDoesNotResolve)
{
    if (!InsideTestNamespace(UNKNOWN_HOST_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs only inside its outer test's namespace";
    auto manual = Show<TManualJoinMenuScreen>();
    // The ending .invalid is reserved and belongs to no real host, so the lookup is bound to fail.
    manual->_ipBox->Text = "no-such-host.invalid";
    manual->_portBox->Text = "27015";
    Press(manual->_connectButton);
    EXPECT_TRUE(joined.empty()) << "no join that could only end in the advice to forward ports";
    EXPECT_TRUE(ActiveIs<TManualJoinMenuScreen>());
    ASSERT_TRUE(OpenBox());
    EXPECT_EQ(OpenBox()->Text, "Unable to find the host 'no-such-host.invalid'. Please check the IP address or host name.");
}

TEST_F(ServerBrowserTest, TheLockSitsRightOfTheFlagOrAtTheCellsLeftEdge)
{
    CreateDir("flags");
    // Copies the shipped pictures into the test's folder, so both images are loaded from a short
    // relative path.
    std::filesystem::copy_file(ContentFolder() / "Bin/Graphics/GeoIP/Flags/A1.png", "flags/a1.png");
    std::filesystem::copy_file(ContentFolder() / "Bin/Graphics/HUD/lock.png", "flags/lock.png");
    ServerLockImage() = LoadImage("flags/lock.png", -1);
    ASSERT_NE(ServerLockImage(), nullptr);
    auto flagged = Record("Flagged", "hub", 1, 10, 1);
    flagged->IPLookupResult = std::make_shared<TGeoIPResult>();
    flagged->IPLookupResult->CountryFlag = LoadImage("flags/a1.png", -1);
    auto browser = BrowserWith({flagged, Record("Plain", "hub", 2, 10, 1)});
    UseMenuResolution();
    // Draws one row and gives the x of the first image call that uses the lock's picture. The
    // calls are cleared first, or the second row would find the lock of the first.
    auto lockX = [&](std::size_t row) {
        graphics_->Calls.clear();
        TJoinMenuScreen::RenderServerListItem(*browser->_listBox, browser->_listBox->Items[row], 0, 49, 60, 250, 11);
        for (const auto& call : graphics_->Calls)
            if (call.Kind == TDrawKind::Image && call.Image == ServerLockImage()->_image.get()) return call.X;
        // No lock was drawn. The value matches neither expected position, so the check fails.
        return -1.0f;
    };
    // The cell starts at 49. With a flag the lock comes after a margin of 1, the flag's 16 and a
    // gap of 2, at 68; without one the 16 falls away and it sits at 52.
    EXPECT_FLOAT_EQ(lockX(0), 49 + 1 + 16 + 2);
    EXPECT_FLOAT_EQ(lockX(1), 49 + 1 + 2);
    // The lock image is shared state that outlives the test, so it is given back empty.
    ServerLockImage() = nullptr;
}

}  // namespace
