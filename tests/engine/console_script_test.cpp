/*
 * Runs console scripts through the exec command and checks which commands they run and what gets
 * logged. Each test writes a script, executes it, and compares the arguments that the st_note
 * command left in scriptCalls. The fixture empties that list before each test, while the command
 * itself stays registered.
 */
#include "console_test_support.h"
#include "engine/console/console_commands.h"
#include "engine/console/console_function.h"
#include "engine/console/console_script.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Kept outside the fixture because the st_note callback captures nothing and outlives the test
// that registered it.
std::vector<std::string> scriptCalls;

class ConsoleScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterConsoleCommands();
        // SetUp runs before every test, but st_note is created once for the whole process.
        static bool registered = false;
        if (!registered) {
            registered = true;
            TConsoleFunction::Create("st_note", "", [](const std::vector<std::string>& arguments) {
                // A call without arguments is noted as an empty string, so it still counts as a
                // run.
                scriptCalls.push_back(arguments.empty() ? "" : arguments[0]);
                return 0;
            }, -1);
        }
        scriptCalls.clear();
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        ASSERT_TRUE(SaveBytes(path, bytes.data(), bytes.size()));
    }

    TTempDir dir;
    TConsoleServiceFakes fakes;
};

TEST_F(ConsoleScript, RunsLinesInOrderSkippingCommentsAndBlanks)
{
    // A semicolon that opens a line, even after blanks, hides the whole line; inside a line it
    // separates two commands. The last line has no line break and must still run.
    Write("lines.cfg", "st_note one\n; st_note hidden\n   ;st_note hidden too\n\n  \nst_note two;st_note three\nst_note four");
    Write("crlf.cfg", "st_note one\r\n; st_note hidden\r\n   ;st_note hidden too\r\n\r\n  \r\nst_note two;st_note three\r\nst_note four\r\n");
    for (const char* file : {"lines.cfg", "crlf.cfg"}) {
        scriptCalls.clear();
        TConsole::ExecuteCommand(std::string("exec ") + file);
        EXPECT_EQ(scriptCalls, (std::vector<std::string>{"one", "two", "three", "four"})) << file;
    }
}

TEST_F(ConsoleScript, ReadsOneBytePerCharacter)
{
    // The single byte 0xE9 in the file has to reach the command as the UTF-8 pair C3 A9.
    Write("latin.cfg", "st_note caf\xe9\n");
    TConsole::ExecuteCommand("exec latin.cfg");
    EXPECT_EQ(scriptCalls, (std::vector<std::string>{"caf\xc3\xa9"}));
}

TEST_F(ConsoleScript, ExecWithTwoFilesIsRefusedByCount)
{
    TConsole::ExecuteCommand("exec a.cfg b.cfg");
    EXPECT_EQ(TConsole::_log, (std::vector<std::string>{
                                  "[c=255,255,0]Warning: Invalid number of parameters. Command exec takes 1 arguments.[/c]"}));
}

TEST_F(ConsoleScript, SelfExecStopsAtTheNestingLimit)
{
    // The note comes before the nested exec, so the number of notes equals the number of scripts
    // that ran.
    Write("self.cfg", "st_note round\nexec self.cfg\n");
    TConsoleLogCapture capture;
    TConsole::ExecuteCommand("exec self.cfg");
    EXPECT_EQ(scriptCalls.size(), static_cast<std::size_t>(MAX_CONSOLE_SCRIPT_DEPTH));
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{
                                   "[WARNING]Console scripts nest more than 32 deep; \"self.cfg\" was not run."}));

    scriptCalls.clear();
    // Nesting depth left over from the first run would make this one stop early.
    TConsole::ExecuteCommand("exec self.cfg");
    EXPECT_EQ(scriptCalls.size(), static_cast<std::size_t>(MAX_CONSOLE_SCRIPT_DEPTH)) << "depth is restored after a run";
}

TEST_F(ConsoleScript, InitializeRunsTheConfigurationScriptOnlyWithAnEngine)
{
    Write("config.cfg", "st_note configured\n");
    // The script is named while the engine does not exist yet, so the first Initialize must not
    // run it.
    fakes.engine->configScript = "config.cfg";
    TConsole::Initialize();
    EXPECT_TRUE(scriptCalls.empty());

    fakes.engine->exists = true;
    TConsole::Initialize();
    EXPECT_EQ(scriptCalls, (std::vector<std::string>{"configured"}));
    EXPECT_EQ(TConsole::_log, (std::vector<std::string>{"Executing console configuration script."}));
}

}  // namespace
