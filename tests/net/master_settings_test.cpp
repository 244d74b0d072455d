#include "net/master/master_settings.h"

#include "engine/app_args.h"
#include "support/port_texts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

namespace {

class MasterSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterMasterServerClasses(); }
    void TearDown() override { AppArgs().clear(); }

    TTempDir dir;
};

TEST_F(MasterSettingsTest, FileValuesThenSwitches)
{
    std::ofstream("master.ini") << "[Master]\nPort=4000\nDatabase=db/master.db\nMods_Internal=/srv/mods\n"
                                   "Mods_External=https://example.org/mods\n";
    AppArgs() = {"drovask-master", "-database", "/tmp/x.db"};
    TMasterServerConfig config;
    std::string error;
    ASSERT_TRUE(LoadMasterSettings("master.ini", config, error)) << error;
    EXPECT_EQ(config.Port, 4000);
    EXPECT_EQ(config.Database, "/tmp/x.db");
    EXPECT_EQ(config.Mods_Internal, "/srv/mods");
    EXPECT_EQ(config.Mods_External, "https://example.org/mods");
    EXPECT_EQ(config.Address, "127.0.0.1");

    AppArgs() = {"drovask-master", "-port", "5000"};
    ASSERT_TRUE(LoadMasterSettings("master.ini", config, error)) << error;
    EXPECT_EQ(config.Port, 5000);

    // The local master's start script sets its mods folder and download address this way.
    AppArgs() = {"drovask-master", "-mods", "/home/ann/state/mods", "-modsurl", "http://127.0.0.1:57899"};
    ASSERT_TRUE(LoadMasterSettings("master.ini", config, error)) << error;
    EXPECT_EQ(config.Mods_Internal, "/home/ann/state/mods");
    EXPECT_EQ(config.Mods_External, "http://127.0.0.1:57899");
}

TEST_F(MasterSettingsTest, MissingFileIsWrittenWithTheDefaults)
{
    TMasterServerConfig config;
    std::string error;
    ASSERT_TRUE(LoadMasterSettings("fresh.ini", config, error)) << error;
    EXPECT_EQ(config.Port, 57898);
    TMasterServerConfig reread;
    ASSERT_TRUE(LoadMasterSettings("fresh.ini", reread, error)) << error;
    EXPECT_EQ(reread.Address, "127.0.0.1");
    EXPECT_EQ(reread.Database, "master.db");
}

// From the file or the switch, a whole number from 1 to 65535 is taken, and 0 asks for any
// free port; anything else is refused with a message that names the setting, where to change
// it (its switch, or the file) and the value as written, in quotes when it is no whole number.
TEST_F(MasterSettingsTest, APortOutside1To65535IsRefusedAnd0AsksForAnyFreePort)
{
    for (const TPortText& c : PORT_TEXTS) {
        const char* written = std::string_view(c.Text) == "0" ? nullptr : c.Written;
        for (const bool onCommandLine : {false, true}) {
            if (!onCommandLine && !*c.Text) continue;
            SCOPED_TRACE(std::string("'") + c.Text + "'" + (onCommandLine ? " on the command line" : " in the file"));
            std::ofstream("master.ini") << "[Master]\nPort=" << (onCommandLine ? "4000" : c.Text) << "\n";
            AppArgs() = {"drovask-master"};
            if (onCommandLine) AppArgs().insert(AppArgs().end(), {"-port", c.Text});
            TMasterServerConfig config;
            std::string error;
            EXPECT_EQ(LoadMasterSettings("master.ini", config, error), !written);
            if (!written)
                EXPECT_EQ(config.Port, std::stoi(c.Text));
            else
                EXPECT_EQ(error, std::string("Master:Port ") + (onCommandLine ? "(-port)" : "in master.ini") + " is " +
                                     written + ", which is not a port: a port is a number from 1 to 65535.");
        }
    }
}

TEST_F(MasterSettingsTest, UnwritableFolderIsReported)
{
    TMasterServerConfig config;
    std::string error;
    EXPECT_FALSE(LoadMasterSettings("missing/folder/master.ini", config, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
