/*
 * Checks how a TGameINIFile takes its values from defaults, then an ini file, then the command
 * line, and what it writes back. Tests put switches into the process-wide AppArgs before Load,
 * since Load is where they take effect, then read the fields or call Save and compare the text on
 * disk. Port settings take one more step between Load and Save: RefusePortSetting, which returns a
 * message for a value that is no port. Several tests turn on the difference between a value used
 * for the run and the value Save puts in the file.
 */
#include "engine/app_args.h"
#include "engine/game_ini_file.h"
#include "engine/ini_classes.h"
#include "engine/port_setting.h"
#include "platform/reflection.h"
#include "ini_test_files.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "support/port_texts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test its own temporary folder and an argument list holding just the program name, so
// a test that sets no switches sees the file and the defaults alone.
class GameIniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterIniClasses();
        // The second call is deliberate: registering again must leave the class usable, with the
        // same fields in the same order.
        RegisterIniClasses();
        AppArgs() = {"drovask"};
    }
    // AppArgs outlives the fixture, so switches left in it would reach the next test's Load.
    void TearDown() override { AppArgs().clear(); }
    TTempDir dir_;
};

TEST_F(GameIniFileTest, FreshConfigurationSavesEveryKeyInOrderWithItsDefault)
{
    // No Load comes first, so the saved text is made of defaults alone. The comparison is byte for
    // byte: key order, letter case and line ends count too.
    TGameINIFile config;
    ASSERT_EQ(config.Save("game.ini"), 1);
    EXPECT_EQ(FileBytes("game.ini"), FileBytes(IniFixture("default_game.ini")));
}

TEST_F(GameIniFileTest, EverySwitchAsDeclared)
{
    // The order is that of the fields, not of the switch names: "-height" stands before "-width"
    // because it belongs to Graphics_Width. The empty last entry is a field without a switch. A
    // field added, removed or moved in the class needs the same change here.
    const std::vector<std::string> expected = {
        "-name", "-ups", "-fps", "-graphics", "-vsync", "-height", "-width", "-depth", "-hertz", "-aspect", "-gameh",
        "-gamew", "-quality", "-qfxsmooth", "-qfxshaders", "-ignorecheck", "-audio", "-bgmv", "-sfxv", "-aenabled",
        "-log", "-logfile", "-console", "-consolecfg", "-port", "-language", "-server", "-map", "-masterserver",
        "-servername", "-password", "-closeonnoclients", "-donotadvertise", "-friendlyfire", "-autoupdate",
        "-profile", "-skipintro", "-autoconnect", "-drawdebug", "-tickrate", "-simtimeoffset", "-maxsnaps", "-sendbuf",
        "-recvbuf", "-fakeping", "-fakehitter", "-listenpackethost", "-upnp", "-irchost", "-ircport", "-ircchan", "-ircpipe",
        "-stunhost", "-stunport", "-msthost", "-mstport", "-runcount", "-username", ""};
    std::vector<std::string> switches;
    for (const TField* field : TypeIdOf<TGameINIFile>()->Fields()) switches.push_back(field->Meta("cmdline"));
    EXPECT_EQ(switches, expected);
}

// Each switch of a crossed pair sets the other member's key; its own stays as the file has it
// ("-height 1024" makes the window 1024 wide and leaves its height alone).
TEST_F(GameIniFileTest, CrossedSwitchesSetTheOtherMemberOfTheirPair)
{
    // One run with a single switch: the field at set must become 1024, while the field at
    // untouched must still hold fileValue, its own number from pairs.ini.
    struct Case {
        const char* option;
        int32_t TGameINIFile::*set;
        int32_t TGameINIFile::*untouched;
        int32_t fileValue;
    };
    // The last row is not a crossed pair: "-fakehitter" sets Game_FakeJitter, and FakePing must
    // stay 30.
    const Case cases[] = {
        {"-height", &TGameINIFile::Graphics_Width, &TGameINIFile::Graphics_Height, 480},
        {"-width", &TGameINIFile::Graphics_Height, &TGameINIFile::Graphics_Width, 640},
        {"-gameh", &TGameINIFile::Graphics_GameWidth, &TGameINIFile::Graphics_GameHeight, 200},
        {"-gamew", &TGameINIFile::Graphics_GameHeight, &TGameINIFile::Graphics_GameWidth, 300},
        {"-sendbuf", &TGameINIFile::Game_RecvBuffer, &TGameINIFile::Game_SendBuffer, 1000},
        {"-recvbuf", &TGameINIFile::Game_SendBuffer, &TGameINIFile::Game_RecvBuffer, 2000},
        {"-fakehitter", &TGameINIFile::Game_FakeJitter, &TGameINIFile::Game_FakePing, 30},
    };
    // All eight numbers differ, and none is 1024, so a value landing in the wrong field shows up.
    // The buffer and fake fields start with Game_ but are read from [Network].
    const std::string file = "[Graphics]\nWidth=640\nHeight=480\nGame_Width=300\nGame_Height=200\n"
                             "[Network]\nRecvBuffer=2000\nSendBuffer=1000\nFakePing=30\nFakeJitter=40\n";
    ASSERT_TRUE(SaveBytes("pairs.ini", file.data(), file.size()));
    for (const Case& c : cases) {
        AppArgs() = {"drovask", c.option, "1024"};
        TGameINIFile config;
        config.Load("pairs.ini");
        EXPECT_EQ(config.*c.set, 1024) << c.option;
        EXPECT_EQ(config.*c.untouched, c.fileValue) << c.option;
    }
}

// The four port settings: their field, where the file has them, and their switch.
struct TPortSettingOfTheGame {
    // RefusePortSetting looks the setting up by field; section and key build both the file text
    // and the name expected in the message; value reads the result.
    const char *field, *section, *key, *option;
    int32_t TGameINIFile::*value;
};
const TPortSettingOfTheGame GAME_PORT_SETTINGS[] = {
    {"Game_Port", "Game", "Port", "-port", &TGameINIFile::Game_Port},
    {"Master_Port", "Master", "Port", "-mstport", &TGameINIFile::Master_Port},
    {"STUN_Port", "STUN", "Port", "-stunport", &TGameINIFile::STUN_Port},
    {"IRC_Port", "IRC", "Port", "-ircport", &TGameINIFile::IRC_Port},
};

// Every port setting, from the file or from its switch: a whole number from 1 to 65535 is a
// port; anything else is refused with a message that names the setting, where to change it
// (its switch, or the file), and the value as written, in quotes when it is no whole number.
// A refused setting holds no port for the run, whatever number its text starts with.
TEST_F(GameIniFileTest, PortsThatAreNotWholeNumbersFrom1To65535AreRefusedAsWritten)
{
    for (const auto& setting : GAME_PORT_SETTINGS) {
        for (const TPortText& value : PORT_TEXTS) {
            for (const bool onCommandLine : {false, true}) {
                // An empty text is tried through the switch only; nothing is expected here of an
                // empty value in the file.
                if (!onCommandLine && !*value.Text) continue;
                const std::string where = onCommandLine ? std::string(" (") + setting.option + ")" : " in ports.ini";
                const std::string name = std::string(setting.section) + ":" + setting.key + where;
                SCOPED_TRACE(name + " '" + value.Text + "'");
                // For a switch the file is left empty, so the value can have come from nowhere
                // else.
                const std::string file = onCommandLine ? "" : std::string("[") + setting.section + "]\n" + setting.key +
                                                                  "=" + value.Text + "\n";
                ASSERT_TRUE(SaveBytes("ports.ini", file.data(), file.size()));
                AppArgs() = {"drovask"};
                if (onCommandLine) AppArgs().insert(AppArgs().end(), {setting.option, value.Text});
                TGameINIFile config;
                config.Load("ports.ini");
                const std::string refusal = RefusePortSetting(config, setting.field);
                // A null Written marks a text that is a port, which also makes std::stoi fit for
                // it. Otherwise Written is the value as the message must show it, such as 99999
                // bare but 'abc' in quotes.
                if (!value.Written) {
                    EXPECT_EQ(refusal, "");
                    EXPECT_EQ(config.*setting.value, std::stoi(value.Text));
                    continue;
                }
                EXPECT_EQ(refusal, name + " is " + value.Written +
                                       ", which is not a port: a port is a number from 1 to 65535.");
                // Zero stands for "no port". For "12x" this also proves that the leading 12 is not
                // taken.
                EXPECT_EQ(config.*setting.value, 0);
            }
        }
    }
}

// A refused port is never written back: the file keeps its own port where it had one, else
// it gets the setting's default. A port that is one is written back as every switch is, and
// so is one chosen later in the run.
TEST_F(GameIniFileTest, ARefusedPortIsNotSavedAndTheFileKeepsItsOwn)
{
    // Read a row as file, switch, result: with 4000 in the file, "-port 99999" saves 4000, but
    // "-port 5000" saves 5000. With 70000 in the file and 99999 as the switch, both are refused
    // and the file's 70000 stays.
    const struct {
        const char* fileText;    // null: the file has no line for the setting
        const char* switchText;  // null: no switch
        const char* saved;       // null: the setting's default
    } cases[] = {
        {"4000", "99999", "4000"}, {"4000", "abc", "4000"}, {"4000", "12x", "4000"}, {"4000", "", "4000"},
        {nullptr, "99999", nullptr}, {"70000", nullptr, "70000"}, {"12x", nullptr, "12x"}, {"70000", "99999", "70000"},
        {"4000", "5000", "5000"},
    };
    for (const auto& setting : GAME_PORT_SETTINGS) {
        const std::string section = "[" + ToLower(setting.section) + "]\r\n";
        // Returns the text after the key, up to the line end. Save writes lower-case names and
        // CRLF line ends, hence ToLower and "\r\n".
        const auto savedLine = [&] {
            const std::string saved = LoadText("saved.ini");
            const auto start = saved.find(section);
            if (start == std::string::npos) return std::string("no section");
            const std::string key = "\r\n" + ToLower(setting.key) + "=";
            // The search steps back two characters onto the header's own line end, because key
            // begins with "\r\n". For "[game]\r\n", eight characters long, it starts at offset 6,
            // so a key directly under the header is found.
            const auto line = saved.find(key, start + section.size() - 2);
            return line == std::string::npos ? std::string("no line")
                                             : saved.substr(line + key.size(), saved.find('\r', line + key.size()) - line - key.size());
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(setting.option) + " file " + (c.fileText ? c.fileText : "none") + ", switch " +
                         (c.switchText ? c.switchText : "none"));
            const std::string file =
                c.fileText ? std::string("[") + setting.section + "]\n" + setting.key + "=" + c.fileText + "\n" : "";
            ASSERT_TRUE(SaveBytes("ports.ini", file.data(), file.size()));
            AppArgs() = {"drovask"};
            if (c.switchText) AppArgs().insert(AppArgs().end(), {setting.option, c.switchText});
            TGameINIFile config;
            config.Load("ports.ini");
            // The message is checked in the test above; here the call matters for what it leaves
            // in config before Save.
            RefusePortSetting(config, setting.field);
            ASSERT_EQ(config.Save("saved.ini"), 1);
            // An unloaded TGameINIFile supplies the default, so the table need not repeat it.
            EXPECT_EQ(savedLine(), c.saved ? c.saved : std::to_string(TGameINIFile().*setting.value));

            // Keeping the file's value must end once the field is given another one: 6000 is saved
            // in every row, even after a refusal.
            config.*setting.value = 6000;
            ASSERT_EQ(config.Save("saved.ini"), 1);
            EXPECT_EQ(savedLine(), "6000") << "a port chosen in the menus";
        }
    }
}

TEST_F(GameIniFileTest, FileThenCommandLine)
{
    // Three settings come from switches, which win over player.ini; the port, the window size and
    // the key bindings have none here and show what Load read.
    AppArgs() = {"drovask", "-server", "1", "-quality", "0.5", "-name", "Other"};
    TGameINIFile config;
    config.Load(IniFixture("player.ini"));
    EXPECT_EQ(config.Game_Port, 3000);
    EXPECT_EQ(config.Game_IsServer, 1);  // only from the command line
    EXPECT_EQ(config.Graphics_Width, 1280);
    EXPECT_EQ(config.Graphics_Height, 720);
    EXPECT_FLOAT_EQ(config.Graphics_Quality, 0.5f);
    EXPECT_EQ(config.Game_Name, "Other");
    EXPECT_EQ(config.Keys_Key, (std::vector<std::string>{"KEY_W|MoveUp", "KEY_S|MoveDown", "MOUSE_LEFT|Fire"}));
}

TEST_F(GameIniFileTest, ServerFlagInTheFileIsIgnored)
{
    // SetUp left no switch in AppArgs, so a 1 here could come only from the file.
    TGameINIFile config;
    config.Load(IniFixture("player.ini"));
    EXPECT_EQ(config.Game_IsServer, 0);
}

TEST_F(GameIniFileTest, FileHoldingThePasswordIsReadableByItsOwnerOnly)
{
    TGameINIFile config;
    ASSERT_EQ(config.Save("game.ini"), 1);
    struct stat info{};
    ASSERT_EQ(stat("game.ini", &info), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(GameIniFileTest, PasswordFromTheCommandLineIsNotSaved)
{
    // "-port" goes along as a contrast: both switches apply to the run, but only the port may
    // reach the saved file.
    AppArgs() = {"drovask", "-password", "hunter2", "-port", "4000"};
    TGameINIFile config;
    config.Load(IniFixture("player.ini"));
    EXPECT_EQ(config.Game_Password, "hunter2");
    ASSERT_EQ(config.Save("game.ini"), 1);
    std::string saved = FileBytes("game.ini");
    EXPECT_EQ(saved.find("hunter2"), std::string::npos);
    // game.ini is not the file that was loaded, so "stored" has to be remembered from player.ini
    // while Game_Password holds the switch's value.
    EXPECT_NE(saved.find("password=stored\r\n"), std::string::npos);
    EXPECT_NE(saved.find("port=4000\r\n"), std::string::npos);  // other overrides are written back

    // A password assigned after Load is no longer the one from the switch, so Save must write it.
    config.Game_Password = "chosen in the menu";
    ASSERT_EQ(config.Save("game.ini"), 1);
    EXPECT_NE(FileBytes("game.ini").find("password=chosen in the menu\r\n"), std::string::npos);
}

}  // namespace
