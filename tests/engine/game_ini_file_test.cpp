#include "engine/app_args.h"
#include "engine/game_ini_file.h"
#include "engine/ini_classes.h"
#include "engine/port_setting.h"
#include "platform/reflection.h"
#include "ini_test_files.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class GameIniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterIniClasses();
        RegisterIniClasses();
        AppArgs() = {"drovask"};
    }
    void TearDown() override { AppArgs().clear(); }
    TTempDir dir_;
};

TEST_F(GameIniFileTest, FreshConfigurationSavesEveryKeyInOrderWithItsDefault)
{
    TGameINIFile config;
    ASSERT_EQ(config.Save("game.ini"), 1);
    EXPECT_EQ(FileBytes("game.ini"), FileBytes(IniFixture("default_game.ini")));
}

TEST_F(GameIniFileTest, EverySwitchAsDeclared)
{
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
    struct Case {
        const char* option;
        int32_t TGameINIFile::*set;
        int32_t TGameINIFile::*untouched;
        int32_t fileValue;
    };
    const Case cases[] = {
        {"-height", &TGameINIFile::Graphics_Width, &TGameINIFile::Graphics_Height, 480},
        {"-width", &TGameINIFile::Graphics_Height, &TGameINIFile::Graphics_Width, 640},
        {"-gameh", &TGameINIFile::Graphics_GameWidth, &TGameINIFile::Graphics_GameHeight, 200},
        {"-gamew", &TGameINIFile::Graphics_GameHeight, &TGameINIFile::Graphics_GameWidth, 300},
        {"-sendbuf", &TGameINIFile::Game_RecvBuffer, &TGameINIFile::Game_SendBuffer, 1000},
        {"-recvbuf", &TGameINIFile::Game_SendBuffer, &TGameINIFile::Game_RecvBuffer, 2000},
        {"-fakehitter", &TGameINIFile::Game_FakeJitter, &TGameINIFile::Game_FakePing, 30},
    };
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

// Every port setting, from the file or from its switch: 1 to 65535 is a port; anything else
// is refused with a message that names the setting, its switch and the value read.
TEST_F(GameIniFileTest, PortsOutside1To65535AreRefusedNamingTheSettingAndTheValue)
{
    const struct {
        const char *field, *section, *key, *option;
    } settings[] = {
        {"Game_Port", "Game", "Port", "-port"},
        {"Master_Port", "Master", "Port", "-mstport"},
        {"STUN_Port", "STUN", "Port", "-stunport"},
        {"IRC_Port", "IRC", "Port", "-ircport"},
    };
    const struct {
        const char* value;
        bool port;
    } values[] = {{"0", false}, {"1", true}, {"65535", true}, {"65536", false}, {"99999", false}, {"-1", false}};
    for (const auto& setting : settings) {
        const std::string name = std::string(setting.section) + ":" + setting.key + " (" + setting.option + ")";
        for (const auto& value : values) {
            for (const bool onCommandLine : {false, true}) {
                SCOPED_TRACE(name + " " + value.value + (onCommandLine ? " on the command line" : " in the file"));
                const std::string file = onCommandLine ? "" : std::string("[") + setting.section + "]\n" + setting.key +
                                                                  "=" + value.value + "\n";
                ASSERT_TRUE(SaveBytes("ports.ini", file.data(), file.size()));
                AppArgs() = {"drovask"};
                if (onCommandLine) AppArgs().insert(AppArgs().end(), {setting.option, value.value});
                TGameINIFile config;
                config.Load("ports.ini");
                const std::string refusal = PortSettingRefusal(config, setting.field);
                if (value.port)
                    EXPECT_EQ(refusal, "");
                else
                    EXPECT_EQ(refusal, name + " is " + value.value +
                                           ", which is not a port: a port is a number from 1 to 65535.");
            }
        }
    }
}

TEST_F(GameIniFileTest, FileThenCommandLine)
{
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(GameIniFileTest, PasswordFromTheCommandLineIsNotSaved)
{
    AppArgs() = {"drovask", "-password", "hunter2", "-port", "4000"};
    TGameINIFile config;
    config.Load(IniFixture("player.ini"));
    EXPECT_EQ(config.Game_Password, "hunter2");
    ASSERT_EQ(config.Save("game.ini"), 1);
    std::string saved = FileBytes("game.ini");
    EXPECT_EQ(saved.find("hunter2"), std::string::npos);
    EXPECT_NE(saved.find("password=stored\r\n"), std::string::npos);
    EXPECT_NE(saved.find("port=4000\r\n"), std::string::npos);  // other overrides are written back

    config.Game_Password = "chosen in the menu";
    ASSERT_EQ(config.Save("game.ini"), 1);
    EXPECT_NE(FileBytes("game.ini").find("password=chosen in the menu\r\n"), std::string::npos);
}

}  // namespace
