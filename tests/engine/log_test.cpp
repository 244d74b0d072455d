/*
 * Checks the log from opening to closing: the banner, level prefixes, hidden switch values, the
 * size cap and several processes opening logs at once. Most tests work in a temporary folder, fill
 * the global AppArgs, open a log, write to it, close it and then read the file back through
 * FileLines. The open log and AppArgs are shared by the whole program, so each test closes and
 * clears what it set before it returns.
 */
#include "engine/app_args.h"
#include "engine/ini_classes.h"
#include "engine/log.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Drops the carriage return from line ends, so expected lines can be written without it.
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
    // A level without a prefix of its own is written plain, like level 3.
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
    // Only the start is compared, since the rest of the line varies from run to run.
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
    // No log is open here, so even an error must leave standard output empty.
    testing::internal::CaptureStdout();
    Log("unseen", 1);
    Log("unseen", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(LogDeathTest, FatalLineShowsMessageAndEndsWithFailure)
{
    // The block runs in a child process, so neither the exit nor the headless setting touches the
    // other tests. The pattern is matched against the child's standard error, with the brackets
    // escaped because it is a regular expression.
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
    // Opening the log writes the banner, so the classes and arguments have to be in place before
    // this call.
    InitializeLog("game.Log");
    DeinitializeLog();
    AppArgs().clear();

    const auto lines = FileLines("game.Log");
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[5], "AppArgs[1]: -PASSWORD");
    // The mask has eight stars for a value of seven letters, so it does not show the length. The
    // value of -port stays readable.
    EXPECT_EQ(lines[6], "AppArgs[2]: ********");
    EXPECT_EQ(lines[8], "AppArgs[4]: 7");
}

TEST(LogTest, AFileStopsGrowingAtItsCapWithOneLastLineThatSaysSo)
{
    TTempDir dir;
    AppArgs() = {"drovask"};
    // Small enough to be passed for certain: 500 messages of at least 25 bytes come to more than
    // 12000 bytes.
    constexpr int64_t cap = 4096;
    InitializeLog("game.Log", cap);
    // Starts after the log is opened, so the banner is not part of the captured text.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 500; ++i) Log("refused packet " + std::to_string(i), 2);
    const std::string shown = testing::internal::GetCapturedStdout();
    DeinitializeLog();
    AppArgs().clear();

    // The closing notice has to fit under the cap too, so ordinary lines must stop early enough to
    // leave room for it.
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

// Programs started in the same second open their logs under one name at the same moment: each
// keeps a file of its own, the first the plain name, and finds all its lines there and no
// other's.
TEST(LogTest, ProgramsOpeningTheirLogsInTheSameSecondKeepAFileEach)
{
    TTempDir dir;
    const std::string base = "drovask 01_Jan_2030 12_00_00";
    constexpr int programs = 8;
    constexpr int linesEach = 50;
    // The pipe is a starting gate. Nothing is ever written to it; a read returns 0 only once every
    // copy of the write end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int program = 0; program < programs; ++program) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each waits until all are there; closing the pipe lets them go at once.
            close(go[1]);
            char none;
            while (read(go[0], &none, 1) < 0 && errno == EINTR) {
            }
            // The log also goes to standard output, where the lines of eight children would mix
            // with the test's own.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            const bool opened = !InitializeNewLog(base, ".Log").empty();
            for (int line = 0; line < linesEach; ++line)
                Log("program " + std::to_string(program) + " line " + std::to_string(line));
            DeinitializeLog();
            // Leaves at once, without running the destructor of TTempDir or flushing output
            // buffers copied from the parent. The log is closed beforehand because nothing would
            // be tidied up after this.
            _exit(opened ? 0 : 1);
        }
        children.push_back(child);
    }
    close(go[0]);
    // Closes the last write end, which lets the waiting children go together.
    close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a log opened";
    }

    std::set<std::string> names;
    std::map<int, std::string> fileOf;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        names.insert(name);
        // Holds the line number expected next for each program found in this file, starting from
        // 0. A lost, repeated or misplaced line breaks the sequence.
        std::map<int, int> nextLineOf;
        for (const std::string& line : FileLines(name)) {
            int program = -1;
            int number = -1;
            // Banner and closing lines do not fit the pattern and are passed over.
            if (std::sscanf(line.c_str(), "program %d line %d", &program, &number) != 2) continue;
            EXPECT_EQ(number, nextLineOf[program]++) << name << ": " << line;
        }
        for (const auto& [program, count] : nextLineOf) {
            EXPECT_EQ(count, linesEach) << name << " holds program " << program << "'s lines";
            // emplace refuses a program already entered, which means its lines were also found in
            // another file.
            EXPECT_TRUE(fileOf.emplace(program, name).second) << "program " << program << " wrote two files";
        }
        EXPECT_EQ(nextLineOf.size(), 1u) << name << " holds the lines of one program";
    }
    // The first log takes the plain name and the others " (2)" to " (8)". Comparing whole sets
    // also catches a stray file in the folder.
    std::set<std::string> expected = {base + ".Log"};
    for (int copy = 2; copy <= programs; ++copy) expected.insert(base + " (" + std::to_string(copy) + ").Log");
    EXPECT_EQ(names, expected);
}

}  // namespace
