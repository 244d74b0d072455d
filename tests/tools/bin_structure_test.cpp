/*
 * Checks which missing folders and files ValidateBinStructure reports, and in what order. The
 * fixture replaces the dialog backend with one that appends each notice to a list; a test lays out
 * a temporary program folder, runs the check and compares the whole list, so an extra or reordered
 * notice fails too.
 */
#include "build_tools_test_support.h"

#include "platform/dialogs.h"
#include "tools/build_tools/bin_structure.h"

namespace {

class BinStructureTest : public BuildToolsTest {
protected:
    void SetUp() override
    {
        BuildToolsTest::SetUp();
        TDialogBackend dialogs;
        dialogs.notify = [this](const std::string& text, bool) { Notices.push_back(text); };
        SetDialogBackend(dialogs);
    }
    void TearDown() override
    {
        // The callback installed in SetUp points at this fixture, so it is taken out before the
        // fixture goes.
        SetDialogBackend({});
        BuildToolsTest::TearDown();
    }

    std::string Missing(const std::string& kind, const std::string& path) const
    {
        return "Directory structure is corrupt, missing an expected " + kind + ":\n\n" + Folder().string() + "/" + path;
    }

    std::vector<std::string> Notices;
};

TEST_F(BinStructureTest, WithoutBinOnlyTheConfigurationAndDataAreLookedFor)
{
    ValidateBinStructure();
    EXPECT_EQ(Notices, (std::vector<std::string>{Missing("folder", "cfg"), Missing("file", "cfg/console.cfg"),
                                                 Missing("folder", "data"), Missing("file", "data/game.dat"),
                                                 Missing("file", "cfg/drovask.ini")}));
}

TEST_F(BinStructureTest, ACompleteLayoutGivesNoNotice)
{
    for (const char* folder : {"Audio", "Config/Achievements", "Config/Items", "Config/Localization", "Config/Pickups",
                               "Config/Scripts", "Config/Tilesets", "Config/Weapon Modifiers", "Config/Weapons",
                               "Fonts", "Maps", "Scripts", "Graphics"})
        std::filesystem::create_directories(std::string("Bin/") + folder);
    for (const char* file : {"Bin/Config/Ranks.ini", "Bin/Config/Credits.txt", "cfg/console.cfg", "data/game.dat",
                             "cfg/drovask.ini"})
        Write(file, "");
    ValidateBinStructure();
    EXPECT_EQ(Notices, std::vector<std::string>{});

    // The updater program looks for the game's settings.
    std::filesystem::remove("Bin/Config/Credits.txt");
    // Notices was still empty above, so the list below comes from this second run alone:
    // cfg/drovask.ini is found under the new program name too, and just the removed file is
    // reported.
    ProgramFile() = (Folder() / "drovask.updater").string();
    ValidateBinStructure();
    EXPECT_EQ(Notices, std::vector<std::string>{Missing("file", "Bin/Config/Credits.txt")});
}

}  // namespace
