// Two users (two homes) start the real game from one program folder in which an earlier version
// left its player's profile, on an X display of the test's own and inside a network namespace of
// the test's own. The first to start takes that profile over and keeps its name and coins; the
// second is asked for a name, as on a fresh machine, instead of playing as the first.
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_classes.h"
#include "frontend/profile/profile_file_format.h"
#include "platform/bank.h"
#include "platform/stream.h"
#include "support/file_bytes.h"
#include "support/windowed_game.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* SHARED_FOLDER_NAMESPACE_VARIABLE = "DROVASK_SHARED_FOLDER_NAMESPACE";
constexpr int SHARED_FOLDER_START_TIMEOUT = 180000;
constexpr int SHARED_FOLDER_EXIT_TIMEOUT = 60000;

// The name and the coins a profile file keeps.
std::pair<std::string, int64_t> NameAndCoins(const std::filesystem::path& file)
{
    const std::string text = ReadWholeFile(file);
    const auto data = ParseProfileFile(std::vector<uint8_t>(text.begin(), text.end()));
    std::string name;
    int64_t coins = 0;
    for (const auto& field : data.Fields) {
        if (field.Name == "Username") name = std::get<std::string>(field.Value);
        if (field.Name == "PickedUpCoins") coins += std::get<int64_t>(field.Value);
        if (field.Name == "SpentCoins") coins -= std::get<int64_t>(field.Value);
    }
    return {name, coins};
}

TEST(SharedFolderNamespace, AnOldProfileInTheProgramFolderGoesToTheFirstUserOnly)
{
    ExpectWindowedGameTestPasses(SHARED_FOLDER_NAMESPACE_VARIABLE, "SharedFolderInNamespace.*");
}

class SharedFolderInNamespace : public TWindowedGamesInNamespace {
protected:
    SharedFolderInNamespace() : TWindowedGamesInNamespace(SHARED_FOLDER_NAMESPACE_VARIABLE) {}
};

TEST_F(SharedFolderInNamespace, AnOldProfileInTheProgramFolderGoesToTheFirstUserOnly)
{
    const auto folder = temp_.Path() / "shared";
    std::filesystem::create_directories(folder);
    RegisterProfileClasses();
    TProfile old;
    old.Username = "Ann";
    old.PickedUpCoins = 250;
    TBankStream stream(std::make_shared<TBank>());
    WriteProfileFile(stream, old, {});
    WriteWholeFile(folder / "main.dvp", std::string(stream.Bank()->Bytes.begin(), stream.Bank()->Bytes.end()));

    {
        TWindowedGame ann(folder, LocalGameSwitches(master_->Port), "ann");
        ASSERT_TRUE(ann.WaitForMenu("TStartMenuScreen takes keys", SHARED_FOLDER_START_TIMEOUT)) << "the main menu";
        EXPECT_FALSE(ann.HasLine("TMessageBoxInputDialog takes keys")) << "Ann keeps her name";
        ann.Press({"Up"});  // round to "Quit"
        ASSERT_NO_FATAL_FAILURE(ann.PressWhenMenu("focus on TButtonMenuElement 'Quit'", "space"));
        const auto status = ann.WaitForExit(SHARED_FOLDER_EXIT_TIMEOUT);
        ASSERT_TRUE(status.has_value()) << "the game ended";
        EXPECT_EQ(*status, 0);
    }
    {
        TWindowedGame ben(folder, LocalGameSwitches(master_->Port), "ben");
        ASSERT_TRUE(ben.WaitForMenu("TMessageBoxInputDialog takes keys", SHARED_FOLDER_START_TIMEOUT)) << "Ben is asked for a name";
        ben.Type("Ben");
        ben.Press({"Down", "space"});  // "Ok"
        ASSERT_NO_FATAL_FAILURE(ben.PressWhenMenu("TStartMenuScreen takes keys", "Up"));  // round to "Quit"
        ASSERT_NO_FATAL_FAILURE(ben.PressWhenMenu("focus on TButtonMenuElement 'Quit'", "space"));
        const auto status = ben.WaitForExit(SHARED_FOLDER_EXIT_TIMEOUT);
        ASSERT_TRUE(status.has_value()) << "the game ended";
        EXPECT_EQ(*status, 0);
    }

    EXPECT_FALSE(std::filesystem::exists(folder / "main.dvp")) << "taken over, not left for the next user";
    const auto profileOf = [&](const char* home) { return folder / home / ".local/share/Drovask/main.dvp"; };
    EXPECT_EQ(NameAndCoins(profileOf("ann")), std::make_pair(std::string("Ann"), int64_t{250}));
    EXPECT_EQ(NameAndCoins(profileOf("ben")), std::make_pair(std::string("Ben"), int64_t{0}));
}

}  // namespace
