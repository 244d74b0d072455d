// The engine's start-up order, its failure messages and its shutdown, against fake services.
#include "engine/core/localization.h"
#include "engine_test_support.h"

#include <stdexcept>

namespace {

class EngineStartup : public TEngineTest {
protected:
    // Collects the service calls in the order they happen; the tests compare the complete list, so
    // an additional call fails them as well as a missing one.
    std::vector<std::string> calls;

    void Record(const std::string& call) { calls.push_back(call); }

    // Replaces the engine's services with ones that record their call and return a plausible
    // answer. They capture the fixture, and must be set before Initialize because start-up begins
    // calling them at once.
    void FakeServices()
    {
        auto& s = EngineServices();
        s.Network.ConnectMaster = [this](const std::string& host, int32_t port) {
            Record("connect " + host + ":" + std::to_string(port));
            return true;
        };
        s.Network.MapPorts = [this](int32_t port) {
            Record("upnp " + std::to_string(port));
            // The failure is deliberate: port mapping is optional, and start-up must carry on to
            // the NAT test after it.
            throw std::runtime_error("no gateway");
        };
        s.Network.StartNatTest = [this](const std::string&, int32_t) { Record("nat"); };
        s.Network.RegisterClient = [this] { Record("register"); };
        s.Network.Usergroups = [this] {
            Record("usergroups");
            return std::vector<std::string>{"tester"};
        };
        s.Network.UnregisterServer = [this] { Record("unregister"); };
        s.Network.CloseNetwork = [this] { Record("close network"); };
        s.ServerWindow.Create = [this] { Record("server window"); };
        s.ServerWindow.Show = [this] { Record("show server window"); };
        s.ServerWindow.Dispose = [this] { Record("dispose server window"); };
        s.Console.Initialize = [this] { Record("console"); };
        s.Profile.LoadRanks = [this](const std::string&) { Record("ranks"); };
        // The flag decides which word is recorded, so the tests can tell a server's profile from a
        // player's.
        s.Profile.NewProfile = [this](const std::string&, bool server) { Record(server ? "server profile" : "profile"); };
        s.Profile.Save = [this](const std::string&) { Record("save profile"); };
        s.Profile.Load = [this](const std::string&) { Record("load profile"); };
        s.Profile.AutoSave = [this] { Record("autosave"); };
        s.Profile.ValidateForUsergroup = [this](const std::vector<std::string>&) { Record("validate"); };
        s.Profile.BuyAutomaticItems = [this] { Record("buy"); };
        s.Gameplay.BuildItemSpawnTable = [this] { Record("spawn table"); };
        s.Gameplay.LoadCountryDatabase = [this](const std::string&) { Record("geoip"); };
        s.Gameplay.StartMapProblem = [this](const std::string& map) {
            Record("check map " + map);
            // An empty text means the map has no problem; anything else would end the start-up
            // with that text.
            return std::string();
        };
        s.Gameplay.NewGameState = [this] {
            Record("game state");
            return std::make_shared<TState>();
        };
        s.Chat.Connect = [this](const std::string&, int32_t, const std::string&, const std::string&) {
            Record("irc");
            return true;
        };
    }
};

TEST_F(EngineStartup, DedicatedServerStartsInOrderWithoutDisplayOrSound)
{
    WriteServerInstall();
    FakeServices();
    // Without DISPLAY there is no X server to reach, so a start that tried to open a window could
    // not pass unnoticed.
    unsetenv("DISPLAY");
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);

    // The map is checked before the network is touched. The lists of what must not happen are
    // implied: "irc" and "load profile" have fakes but do not appear for a server.
    EXPECT_EQ(calls, (std::vector<std::string>{"check map start", "connect localhost:57898", "upnp 12345", "nat", "register",
                                                "server window", "show server window", "console", "ranks",
                                                "spawn table", "geoip", "server profile", "register", "usergroups",
                                                "validate", "buy", "game state"}));
    EXPECT_EQ(GameEngine->Usergroups, std::vector<std::string>{"tester"});
    ASSERT_NE(GameEngine->_state, nullptr);
    // The first start copies the shipped configuration into the profile folder, and it is this
    // copy the engine works with.
    EXPECT_EQ(FileType(ProfileDir() + "/cfg/drovask.ini"), FILETYPE_FILE);
    EXPECT_EQ(FileType(ProfileDir() + "/main.dvp"), FILETYPE_NONE) << "a server writes no profile";
}

TEST_F(EngineStartup, CleanupTwiceRepeatsTheSafeStepsOnly)
{
    WriteServerInstall();
    // A hosted game's settings come on its server's command line; they are that game's only.
    AppArgs().insert(AppArgs().end(), {"-closeonnoclients", "1", "-servername", "Night Shift"});
    FakeServices();
    unsetenv("DISPLAY");
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);
    // Drops the calls made during start-up, so the list below holds the shutdown alone.
    calls.clear();
    const std::string configPath = ProfileDir() + "/cfg/drovask.ini";
    // Read after start-up and before the shutdown, so it is the exact text that has to survive
    // both cleanups.
    const std::string found = LoadText(configPath);

    GameEngine->Cleanup();
    GameEngine->Cleanup();
    // Both rounds make the same four calls, so these services have to accept being called again
    // after the network is closed. "save profile" is absent, as a server keeps no profile.
    EXPECT_EQ(calls, (std::vector<std::string>{"dispose server window", "unregister", "close network", "autosave",
                                                "dispose server window", "unregister", "close network", "autosave"}));
    EXPECT_EQ(GameEngine->_state, nullptr);
    EXPECT_EQ(LoadText(configPath), found) << "a server writes no configuration back";
}

// The profile a first start finds in the profile folder: one the player had there, else the
// one earlier versions kept in the program folder, which the first user takes over, else the
// shipped default, else none.
TEST_F(EngineStartup, ProfileFolderProfileIsSeededOnce)
{
    // A null pointer means that no file exists at that place, both for what is laid out before the
    // start and for what is expected after it.
    struct TSeedCase {
        const char* name;
        const char* inProfileFolder;
        const char* inProgramFolder;
        const char* shipped;
        const char* expected;
        const char* leftInProgramFolder;
    };
    const TSeedCase cases[] = {
        {"nothing anywhere", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"the shipped default", nullptr, nullptr, "shipped", "shipped", nullptr},
        {"the program folder's before the shipped", nullptr, "old", "shipped", "old", nullptr},
        {"the player's own stays", "own", "old", "shipped", "own", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteServerInstall("profilefile=%PROFILE_DIR_PATH%main.dvp\n");
        const std::string seeded = ProfileDir() + "/main.dvp";
        // The rounds share one folder, so the profiles of the previous round are removed. This
        // comes after the install is written, so that afterwards just the files named by the case
        // exist.
        for (const std::string& path : {seeded, std::string("main.dvp"), std::string("cfg/main.dvp")}) DeleteFile(path);
        if (c.inProfileFolder) WriteFile(ProfileDir() + "/main.dvp", c.inProfileFolder);
        if (c.inProgramFolder) WriteFile("main.dvp", c.inProgramFolder);
        if (c.shipped) WriteFile("cfg/main.dvp", c.shipped);
        GameEngine = std::make_shared<TGameEngine>();
        ASSERT_EQ(GameEngine->Initialize(), 1);
        if (c.expected)
            EXPECT_EQ(LoadText(seeded), c.expected);
        else
            EXPECT_EQ(FileType(seeded), FILETYPE_NONE);
        // Taking over the old profile moves it: the file in the program folder is gone afterwards.
        // When the player already has a profile, the old one is left untouched.
        if (c.leftInProgramFolder)
            EXPECT_EQ(LoadText("main.dvp"), c.leftInProgramFolder);
        else
            EXPECT_EQ(FileType("main.dvp"), FILETYPE_NONE);
        // The next round starts another engine in the same process, so this one is shut down and
        // released, and the entries of the global pak list are disposed of, before that happens.
        GameEngine->Cleanup();
        GameEngine.reset();
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
    }
}

// One program folder, several users: the old profile there goes to the first user to start,
// the next starts from the shipped default, not as the first.
TEST_F(EngineStartup, AProgramFoldersOldProfileGoesToTheFirstUserOnly)
{
    WriteServerInstall("profilefile=%PROFILE_DIR_PATH%main.dvp\n");
    WriteFile("main.dvp", "Ann's");
    WriteFile("cfg/main.dvp", "shipped");
    const std::pair<const char*, const char*> users[] = {{"ann", "Ann's"}, {"ben", "shipped"}};
    for (const auto& [user, expected] : users) {
        SCOPED_TRACE(user);
        // On Linux this variable names the base folder for a user's data, so changing it gives
        // every user in the list a profile folder of their own under the same program folder.
        setenv("XDG_DATA_HOME", (folder_ + "/" + user).c_str(), 1);
        GameEngine = std::make_shared<TGameEngine>();
        ASSERT_EQ(GameEngine->Initialize(), 1);
        EXPECT_EQ(LoadText(folder_ + "/" + user + "/Drovask/main.dvp"), expected);
        GameEngine->Cleanup();
        GameEngine.reset();
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
    }
    // After Ann's start the file has moved away, which is why Ben falls back to the shipped
    // profile.
    EXPECT_EQ(FileType("main.dvp"), FILETYPE_NONE);
}

TEST_F(EngineStartup, UpdaterCopyReadsThePlainExecutablesConfiguration)
{
    WriteServerInstall();
    // The configuration is named after the program, but the ".updater" ending must be dropped, so
    // that the copy reads drovask.ini and not a file of its own.
    ProgramFile() = folder_ + "/drovask.updater";
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);
    EXPECT_EQ(GameEngine->_configURL, ProfileDir() + "/cfg/drovask.ini");
}

// A hosted game's password reaches its server in the environment, never on its command line;
// the server's own children do not inherit it, and a game that is no server ignores it.
TEST_F(EngineStartup, AServerTakesItsPasswordFromTheEnvironment)
{
    WriteServerInstall();
    const struct {
        std::vector<std::string> args;
        std::string password;
    } cases[] = {{{ProgramFile(), "-server", "1"}, "s3cret"}, {{ProgramFile()}, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        AppArgs() = c.args;
        // Set anew in every round, because the server case removes the variable while it loads the
        // configuration.
        setenv(SERVER_PASSWORD_VARIABLE, "s3cret", 1);
        TGameEngine engine;
        engine.LoadConfig("cfg/drovask.ini");
        EXPECT_EQ(engine._configFile->Game_Password, c.password);
        // Two conditions are compared: the variable must be gone exactly when a password was
        // taken. For the server both sides are true; for the plain game both are false, since the
        // variable is left alone.
        EXPECT_EQ(std::getenv(SERVER_PASSWORD_VARIABLE) == nullptr, !c.password.empty());
        // Clears what the plain game's round leaves behind, so the password does not reach later
        // tests.
        unsetenv(SERVER_PASSWORD_VARIABLE);
    }
}

TEST_F(EngineStartup, MissingLocalizationEndsStartUpWithoutMessage)
{
    WriteServerInstall();
    DeleteFile("Bin/Config/Localization/English/English.ini");
    GameEngine = std::make_shared<TGameEngine>();
    // This failure is reported through the return value and the process lives on, unlike the fatal
    // failures further down, which end it with status 1.
    EXPECT_EQ(GameEngine->Initialize(), 0);
    EXPECT_EQ(GameEngine->_state, nullptr);
}

TEST_F(EngineStartup, AspectChoosesTheGameWidth)
{
    // The text must match exactly: "16:9 " with a trailing space is not recognised and falls back
    // to 320, the same width as 4:3. The height stays 240 throughout.
    const std::vector<std::pair<std::string, int>> cases = {{"16:9", 422}, {"16:10", 448}, {"4:3", 320}, {"16:9 ", 320}};
    for (const auto& [aspect, width] : cases) {
        TGameEngine engine;
        // Acting as a server lets the sizes be worked out without opening a window, so the test
        // needs no display.
        engine._configFile->Game_IsServer = 1;
        engine._configFile->Graphics_Aspect = aspect;
        ASSERT_EQ(engine.SetupGraphics(), 1);
        EXPECT_EQ(engine._configFile->Graphics_GameWidth, width) << aspect;
        EXPECT_EQ(engine._configFile->Graphics_GameHeight, 240);
        EXPECT_EQ(PostProcessSupported, 0) << "a server makes no render targets";
    }
}

// Fatal start-up failures show their text and end the program; without a display the text
// goes to standard error.
class EngineStartupDeath : public EngineStartup {};

// Runs in the child process of a death test. If the start-up returns, the child ends with status
// 0, which does not match the expected 1, so a missing failure is reported and not overlooked.
void InitializeWithoutDisplay()
{
    unsetenv("DISPLAY");
    GameEngine = std::make_shared<TGameEngine>();
    GameEngine->Initialize();
    std::exit(0);
}

TEST_F(EngineStartupDeath, MasterServerUnreachable)
{
    // In this style the child is a new run of the test program that repeats this test up to the
    // statement under test, so the preparation is carried out again there and has to be
    // repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteServerInstall();
    EngineServices().Network.ConnectMaster = [](const std::string&, int32_t) { return false; };
    EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1),
                "Unable to create connection to master server\\.");
}

// A port setting that is no whole number from 1 to 65535, from the file or a switch, ends a
// server before it asks the master (whose service here would end it with another status),
// naming the setting, where it came from and the value as written; the chat port too, which
// only a game uses.
TEST_F(EngineStartupDeath, APortThatIsNotOneEndsAServerAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A value from the file is reported with the file's path, one from a switch with the switch's
    // name. The "[^ ]*" in the patterns stands for the test's own folder, which is not known in
    // advance.
    const struct {
        std::string file;
        std::vector<std::string> switches;
        std::string message;
    } cases[] = {
        {"port=99999\n", {}, "Game:Port in [^ ]*/appdata/Drovask/cfg/drovask\\.ini is 99999, which is not a port: a "
                             "port is a number from 1 to 65535\\."},
        {"[master]\nport=0\n", {}, "Master:Port in [^ ]*/appdata/Drovask/cfg/drovask\\.ini is 0, which is not a port"},
        {"", {"-stunport", "65536"}, "STUN:Port \\(-stunport\\) is 65536, which is not a port"},
        {"", {"-port", "-1"}, "Game:Port \\(-port\\) is -1, which is not a port"},
        {"", {"-port", "12x"}, "Game:Port \\(-port\\) is '12x', which is not a port"},
        {"[irc]\nport=99999\n", {}, "IRC:Port in [^ ]*/appdata/Drovask/cfg/drovask\\.ini is 99999, which is not a port"},
        {"", {"-ircport", "abc"}, "IRC:Port \\(-ircport\\) is 'abc', which is not a port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A case's text is added to the written configuration. A plain "port=" line lands in the
        // game section, as its message shows, so the other sections have to be opened first.
        WriteServerInstall(c.file);
        AppArgs().insert(AppArgs().end(), c.switches.begin(), c.switches.end());
        // Ends the child with status 3 if the master is asked at all, so a check that comes too
        // late cannot pass as the expected status 1. The return type is spelled out because the
        // body has no return statement.
        EngineServices().Network.ConnectMaster = [](const std::string&, int32_t) -> bool { std::_Exit(3); };
        EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1), c.message);
    }
}

// A map that would not load ends a server before it asks the master or a router anything
// (whose services here would end it with another status), with the check's own message.
TEST_F(EngineStartupDeath, AStartMapThatWouldNotLoadEndsAServerAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteServerInstall();
    AppArgs().insert(AppArgs().end(), {"-map", "nosuchmap"});
    auto& services = EngineServices();
    // The text returned here is what the user must see, with the map's name taken from the "-map"
    // switch.
    services.Gameplay.StartMapProblem = [](const std::string& map) {
        return "Unable to load map '" + map + "': the game has no map of that name.";
    };
    services.Network.ConnectMaster = [](const std::string&, int32_t) -> bool { std::_Exit(3); };
    // Status 4 differs from the master's 3, so a failing test tells which of the two services was
    // reached too early.
    services.Network.MapPorts = [](int32_t) { std::_Exit(4); };
    EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1),
                "Unable to load map 'nosuchmap': the game has no map of that name\\.");
}

TEST_F(EngineStartupDeath, NatDetectionThrows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteServerInstall();
    // Unlike port mapping, a failure here is fatal. The exception's own text follows the fixed
    // message after an empty line.
    EngineServices().Network.StartNatTest = [](const std::string&, int32_t) { throw std::runtime_error("stun gone"); };
    EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1),
                "Unable to check NAT type, exception occured!\n\nstun gone");
}

TEST_F(EngineStartupDeath, GameDataMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteServerInstall();
    // Removed after the install was written, so the rest of the installation is complete and this
    // file is the sole cause of the failure.
    DeleteFile("data/game.dat");
    EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1), "Unable to load - game.dat dosen't exist!");
}

TEST_F(EngineStartupDeath, DefaultConfigurationMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteServerInstall();
    // This is the source of the copy made on a first start. The message names the target instead,
    // and the pattern also requires that its path contains no backslash.
    DeleteFile("cfg/drovask.ini");
    EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1),
                "Failed to copy default configuration file to profile directory: [^\\\\]*/appdata/Drovask/cfg/drovask\\.ini");
}

}  // namespace
