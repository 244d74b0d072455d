#include "net/master/master_settings.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(MasterSettingsTest, FileValuesThenSwitches)
{
    TTempDir dir;
    std::ofstream("master.ini") << "[Master]\n; comment\nPort = 4000\nDatabase=db/master.db\nMods_Internal=/srv/mods\n"
                                   "Mods_External=https://example.org/mods\nPort=banana\n";
    TMasterServerConfig config;
    ASSERT_TRUE(LoadMasterSettings("master.ini", config));
    EXPECT_EQ(config.Port, 4000);
    EXPECT_EQ(config.Database, "db/master.db");
    EXPECT_EQ(config.Mods_Internal, "/srv/mods");
    EXPECT_EQ(config.Mods_External, "https://example.org/mods");
    EXPECT_EQ(config.Address, "127.0.0.1");

    std::string error;
    ASSERT_TRUE(ApplyMasterSwitches({"drovask-master", "-port", "5000", "-database", "/tmp/x.db"}, config, error));
    EXPECT_EQ(config.Port, 5000);
    EXPECT_EQ(config.Database, "/tmp/x.db");
}

TEST(MasterSettingsTest, BadSwitchesAreRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {"m", "-port"}, {"m", "-port", "70000"}, {"m", "-port", "12ab"}, {"m", "-nonsense", "1"}, {"m", "-database"},
    };
    for (const auto& args : cases) {
        TMasterServerConfig config;
        std::string error;
        EXPECT_FALSE(ApplyMasterSwitches(args, config, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(MasterSettingsTest, MissingFileKeepsDefaults)
{
    TMasterServerConfig config;
    EXPECT_FALSE(LoadMasterSettings("/nonexistent/master.ini", config));
    EXPECT_EQ(config.Port, 57898);
}

}  // namespace
