#include "engine/app_args.h"
#include "engine/ini_classes.h"
#include "engine/log.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

std::vector<std::string> FileLines(const std::string& path)
{
    std::istringstream in(LoadText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(LogTest, WritesBannerPrefixedLevelsAndClosingLine)
{
    TTempDir dir;
    AppArgs() = {"/opt/drovask/drovask", "-server", "1"};
    ProgramFile() = "/opt/drovask/drovask";
    InitializeLog("game.Log");
    Log("broken", 1);
    Log("careful", 2);
    Log("plain", 3);
    Log("odd level", 7);
    Log("\xC3\xA9t\xC3\xA9");  // text above ASCII is written one byte per character
    DeinitializeLog();
    DeinitializeLog();  // harmless twice
    AppArgs().clear();
    ProgramFile().clear();

    const auto lines = FileLines("game.Log");
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "drovask");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].rfind("Log initalized on ", 0), 0u);
    EXPECT_EQ(lines[4], "AppArgs[0]: /opt/drovask/drovask");
    EXPECT_EQ(lines[5], "AppArgs[1]: -server");
    EXPECT_EQ(lines[6], "AppArgs[2]: 1");
    EXPECT_EQ(lines[7], "[ERROR]broken");
    EXPECT_EQ(lines[8], "[WARNING]careful");
    EXPECT_EQ(lines[9], "plain");
    EXPECT_EQ(lines[10], "odd level");
    EXPECT_EQ(lines[11], "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(lines.back(), "Closing log.");
}

TEST(LogTest, NothingIsShownWithoutLogFile)
{
    testing::internal::CaptureStdout();
    Log("unseen", 1);
    Log("unseen", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(LogDeathTest, FatalLineShowsMessageAndEndsWithFailure)
{
    EXPECT_EXIT(
        {
            SetDialogsHeadless(true);
            Log("cannot go on", 0);
        },
        ::testing::ExitedWithCode(1), "\\[FATAL\\]cannot go on");
}

TEST(LogTest, BannerHidesSecretSwitchValues)
{
    TTempDir dir;
    RegisterIniClasses();
    AppArgs() = {"drovask", "-PASSWORD", "hunter2", "-port", "7"};
    InitializeLog("game.Log");
    DeinitializeLog();
    AppArgs().clear();

    const auto lines = FileLines("game.Log");
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[5], "AppArgs[1]: -PASSWORD");
    EXPECT_EQ(lines[6], "AppArgs[2]: ********");
    EXPECT_EQ(lines[8], "AppArgs[4]: 7");
}

TEST(LogTest, AFileStopsGrowingAtItsCapWithOneLastLineThatSaysSo)
{
    TTempDir dir;
    AppArgs() = {"drovask"};
    constexpr int64_t cap = 4096;
    InitializeLog("game.Log", cap);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 500; ++i) Log("refused packet " + std::to_string(i), 2);
    const std::string shown = testing::internal::GetCapturedStdout();
    DeinitializeLog();
    AppArgs().clear();

    EXPECT_LE(static_cast<int64_t>(std::filesystem::file_size("game.Log")), cap);
    const auto lines = FileLines("game.Log");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(),
              "[WARNING]The log file reached its size limit of 4096 bytes; later lines go to standard output only.");
    EXPECT_EQ(lines[lines.size() - 2].rfind("[WARNING]refused packet ", 0), 0u);
    EXPECT_NE(shown.find("[WARNING]refused packet 499\n"), std::string::npos) << "standard output keeps every line";

    // A new file starts from nothing.
    InitializeLog("next.Log", cap);
    Log("fresh");
    DeinitializeLog();
    EXPECT_NE(LoadText("next.Log").find("fresh"), std::string::npos);
}

}  // namespace
