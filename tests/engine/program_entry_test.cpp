/*
 * Exercises program start-up: arguments are trimmed and extended from cfg/args.cfg, the first one
 * selects a mode, and RunProgram calls the hook for it. Hooks and dialogs are lambdas that record
 * what happened, so no real game or editor is needed. Arguments, dialog settings and flags such as
 * DeveloperMode are process-wide, so tests set what they depend on. Files are found by paths
 * relative to the temporary folder.
 */
#include "engine/app_args.h"
#include "engine/exit_hooks.h"
#include "engine/program_entry.h"
#include "engine/program_globals.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. Binary mode keeps "\r\n" as written, which the argument cases need.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ProgramEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writing a file does not create its folder, so cfg has to exist before any test puts a
        // file there.
        std::filesystem::create_directory("cfg");
        SetDialogBackend({});
        SetDialogsHeadless(true);
    }
    void TearDown() override
    {
        // Runs whatever hooks the test left behind, so that they can't fire during a later one.
        RunExitHooks();
        AppArgs().clear();
    }
    TTempDir dir_;
};

struct ArgsCase {
    std::vector<std::string> commandLine;
    const char* argsFile;  // nullptr: no file
    std::vector<std::string> expected;
};

// The file's text is split at spaces, tabs and line ends, and a run of them makes no empty
// argument: "-server  1" gives two. The parts go after the real arguments, whose own outer blanks
// are trimmed.
TEST_F(ProgramEntryTest, ArgumentsAreTrimmedAndExtendedFromArgsFile)
{
    const ArgsCase cases[] = {
        {{"prog"}, nullptr, {"prog"}},
        {{"prog", " -port "}, nullptr, {"prog", "-port"}},
        {{"prog"}, "-server  1", {"prog", "-server", "1"}},
        {{"prog"}, "-server 1\n", {"prog", "-server", "1"}},
        {{"prog"}, "-server\t1\r\n-port 7\n", {"prog", "-server", "1", "-port", "7"}},
        {{"prog", "-map", "a"}, "-editor", {"prog", "-map", "a", "-editor"}},
        {{"prog"}, "", {"prog"}},
    };
    for (const auto& c : cases) {
        AppArgs() = c.commandLine;
        if (c.argsFile) WriteFile("cfg/args.cfg", c.argsFile);
        TrimArguments();
        AppendArgumentsFile();
        EXPECT_EQ(AppArgs(), c.expected) << (c.argsFile ? c.argsFile : "(no file)");
        // Using up the file also keeps the cases independent, as a row without a file would
        // otherwise read the previous one's.
        EXPECT_EQ(FileType("cfg/args.cfg"), FILETYPE_NONE) << "the file is used by one start only";
    }
}

// Only the argument right after the program name counts, so "-map -editor" starts the game. A mode
// that needs a value falls back to the game without it, as "-measurefont" alone shows.
TEST_F(ProgramEntryTest, ModeFollowsFirstArgumentWithoutRegardToCase)
{
    const std::pair<std::vector<std::string>, TProgramMode> cases[] = {
        {{"prog"}, TProgramMode::Game},
        {{"prog", "-EDITOR"}, TProgramMode::Editor},
        {{"prog", "-Editor"}, TProgramMode::Editor},
        {{"prog", "-convertvideos"}, TProgramMode::ConvertVideos},
        {{"prog", "-measurefont"}, TProgramMode::Game},
        {{"prog", "-measurefont", "font.png"}, TProgramMode::MeasureFont},
        {{"prog", "-updateversion"}, TProgramMode::UpdateVersion},
        {{"prog", "-compile", "nodata"}, TProgramMode::Compile},
        {{"prog", "-map", "-editor"}, TProgramMode::Game},
    };
    for (const auto& [args, mode] : cases) {
        AppArgs() = args;
        EXPECT_EQ(SelectMode(), mode) << args.back();
    }
}

// The switch needs a value other than 0 after it, and the last one given wins, so "-server 1
// -server 0" is no server.
TEST_F(ProgramEntryTest, AServerNeverWaitsOnADialog)
{
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"prog"}, false},
        {{"prog", "-server", "1"}, true},
        {{"prog", "-SERVER", "2"}, true},
        {{"prog", "-server", "0"}, false},
        {{"prog", "-server"}, false},
        {{"prog", "-server", "1", "-server", "0"}, false},
        {{"prog", "-map", "-server"}, false},
    };
    for (const auto& [args, server] : cases) {
        AppArgs() = args;
        EXPECT_EQ(ServerModeRequested(), server) << args.size();
    }

    // The background server of a hosting game gets its switch through the arguments file.
    bool headlessWhileRunning = false;
    TProgramHooks hooks;
    // Sampled inside the hook, because what matters is the setting in force while the game runs.
    hooks.RunGame = [&] { headlessWhileRunning = DialogsHeadless(); };
    // SetUp made dialogs headless; without undoing that, the check for a player's game would fail.
    SetDialogsHeadless(false);
    AppArgs() = {"prog"};
    RunProgram(hooks);
    EXPECT_FALSE(headlessWhileRunning) << "a player's game asks its questions";
    WriteFile("cfg/args.cfg", "-server 1");
    RunProgram(hooks);
    EXPECT_TRUE(headlessWhileRunning);
}

// The file's "-editor" becomes argument 1 after a bare program name, but argument 2 after "-map",
// where mode selection does not look.
TEST_F(ProgramEntryTest, ArgsFileSelectsModeOnlyWithoutRealFirstArgument)
{
    WriteFile("cfg/args.cfg", "-editor");
    AppArgs() = {"prog"};
    AppendArgumentsFile();
    EXPECT_EQ(SelectMode(), TProgramMode::Editor);

    WriteFile("cfg/args.cfg", "-editor");
    AppArgs() = {"prog", "-map"};
    AppendArgumentsFile();
    EXPECT_EQ(SelectMode(), TProgramMode::Game);
}

TEST_F(ProgramEntryTest, GameModeHoldsLockFileWhileRunning)
{
    // Starts at -1 so that a hook that never ran can't pass for a file type.
    int lockDuringRun = -1;
    TProgramHooks hooks;
    hooks.RunGame = [&] { lockDuringRun = FileType(CRASH_LOCK_FILE); };
    AppArgs() = {"prog"};

    RunProgram(hooks);
    EXPECT_EQ(lockDuringRun, FILETYPE_FILE);
    EXPECT_EQ(CrashMarkerFound, FILETYPE_NONE);
    EXPECT_EQ(FileType(CRASH_LOCK_FILE), FILETYPE_NONE) << "a clean end removes the lock";

    // Looks like the lock of a run that never ended. The start must note it in CrashMarkerFound
    // before taking the lock itself, or it would find its own file each time.
    WriteFile("cfg/crash.dat", "left by a killed run");
    RunProgram(hooks);
    EXPECT_EQ(CrashMarkerFound, FILETYPE_FILE);
    EXPECT_EQ(lockDuringRun, FILETYPE_FILE);
}

TEST_F(ProgramEntryTest, MarkerFilesSetDeveloperAndStandaloneFlags)
{
    AppArgs() = {"prog", "-updateversion"};
    RunProgram({});
    EXPECT_EQ(DeveloperMode, 0);
    EXPECT_EQ(StandaloneBuild, 0);

    // The marker is a folder here and an empty file below: only existence counts, not kind or
    // content.
    std::filesystem::create_directory("cfg/developer.cfg");
    WriteFile("cfg/standalone.cfg", "");
    RunProgram({});
    EXPECT_EQ(DeveloperMode, 1);
    EXPECT_EQ(StandaloneBuild, 1);
}

TEST_F(ProgramEntryTest, EditorWithoutBinFolderEndsWithNotice)
{
    std::vector<std::string> notices;
    TDialogBackend dialogs;
    dialogs.notify = [&](const std::string& text, bool) { notices.push_back(text); };
    dialogs.proceed = [](const std::string&, bool) { return 0; };
    SetDialogBackend(dialogs);
    bool editorRan = false;
    TProgramHooks hooks;
    hooks.RunEditor = [&] { editorRan = true; };

    AppArgs() = {"prog", "-editor"};
    RunProgram(hooks);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Unable to initialize game editor, the 'Bin/' directory is missing.");
    EXPECT_FALSE(editorRan);

    // Same arguments and hooks as before; the folder alone decides whether the editor starts.
    std::filesystem::create_directory("Bin");
    RunProgram(hooks);
    EXPECT_TRUE(editorRan);
}

TEST_F(ProgramEntryTest, EditorOffersToUnpackTheDataArchiveWhereTheBuildPutsIt)
{
    std::vector<std::string> notices;
    bool answer = false;
    TDialogBackend dialogs;
    dialogs.notify = [&](const std::string& text, bool) { notices.push_back(text); };
    dialogs.confirm = [&](const std::string&, bool) { return answer; };
    SetDialogBackend(dialogs);
    std::string unpacked;
    bool editorRan = false;
    TProgramHooks hooks;
    hooks.UnpackArchive = [&](const std::string& archive) {
        unpacked = archive;
        // Unpacking has to leave a Bin folder behind, as the real one would. The archive file
        // holds just "PAK" because this hook never opens it.
        std::filesystem::create_directory("Bin");
        return true;
    };
    hooks.RunEditor = [&] { editorRan = true; };
    std::filesystem::create_directory("data");
    WriteFile("data/game.dat", "PAK");
    AppArgs() = {"prog", "-editor"};

    RunProgram(hooks);
    EXPECT_FALSE(editorRan) << "no: the editor does not start";
    ASSERT_EQ(notices.size(), 1u);

    // The confirm lambda holds a reference to this variable, so the second run gets a yes without
    // a new back end.
    answer = true;
    RunProgram(hooks);
    EXPECT_EQ(unpacked, "data/game.dat");
    EXPECT_TRUE(editorRan);
    EXPECT_EQ(notices.back(),
              "Pak file was successfully unpacked and a new 'Bin/' directory was created. game editor can now start.");
}

TEST_F(ProgramEntryTest, ExitHooksRunNewestFirst)
{
    std::string order;
    InstallExitHook([&] { order += "a"; });
    InstallExitHook([&] { order += "b"; });
    // An empty hook is accepted and passed over; it must not stop the older ones from running.
    InstallExitHook(nullptr);
    InstallExitHook([&] { order += "c"; });
    RunExitHooks();
    EXPECT_EQ(order, "cba");
}

TEST(ProgramEntryDeathTest, EscapingExceptionIsFatalWithNonZeroStatus)
{
    SetDialogsHeadless(true);
    // The death test runs the call in a child process, so the exit does not end the test program.
    // The empty pattern accepts any error output, and headless dialogs keep the child from waiting
    // for a click.
    EXPECT_EXIT(RunUnderTopLevelHandler([] { throw std::runtime_error("boom"); }), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(InternalErrorText("boom"),
              "Internal error occured, please contact a member of staff at https://drovask.example.org.\n\nboom");
}

}  // namespace
