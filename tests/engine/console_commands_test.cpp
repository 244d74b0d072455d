/*
 * Runs the built-in console commands as typed lines and checks what they log and what they do to
 * fake services. The fixture registers the commands and clears the key bindings and statistics
 * switches, since these are shared by the whole process. Run returns the program-log lines of one
 * command line, while the effects are read from the engine, session and player fakes. A large
 * table covers the messages, and the later tests cover state changes, chat, errors and player
 * input.
 */
#include "console_test_support.h"
#include "engine/console/console_commands.h"
#include "engine/console/console_function.h"
#include "engine/console/console_switches.h"
#include "engine/input/key_bindings.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "platform/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const std::string A = "[WARNING]Invalid number of parameters. Command takes 1 or 0 arguments.";
const std::string B = "[WARNING]Invalid number of parameters. Command takes 0 arguments.";
const std::string C = "[WARNING]Invalid number of parameters. Command takes 2 arguments.";

class ConsoleCommands : public ::testing::Test {
protected:
    // Runs before each test. Bindings and switches are global, so without this reset a test would
    // see what an earlier one left behind.
    void SetUp() override
    {
        RegisterConsoleCommands();
        InitializeKeyTables();
        for (auto& binding : KeyBindings) binding.clear();
        SysStats = 0;
        SysStatGraphs = 0;
    }

    // Runs one console line and returns the program-log lines it wrote.
    std::vector<std::string> Run(const std::string& line)
    {
        // The capture has to exist before the command runs, as it collects the lines written
        // during its lifetime.
        TConsoleLogCapture capture;
        TConsole::ExecuteCommand(line);
        return capture.Lines();
    }

    TTempDir dir;
    TConsoleServiceFakes fakes;
};

// SetUp has already registered the commands, so the call here is a repeat. A duplicate entry would
// put a name into the list twice and break the comparison.
TEST_F(ConsoleCommands, RegistersTheBuiltInsInOrderOnce)
{
    RegisterConsoleCommands();
    const std::vector<std::string> expected = {
        "flag", "clear", "exit", "error", "restart", "exec", "sys_fps", "sys_ups", "gc_collect",
        "gc_memory", "gc_suspend", "gc_resume", "status", "objects", "weaponslot", "cycleweaponforward",
        "cycleweaponbackward", "fireweaponslot", "mth_seed", "bind", "unbind", "unbindall", "screenshot",
        "sys_stats", "sys_stat_graphs", "sys_vsync"};
    std::vector<std::string> names;
    // Filters the list down to the expected names but keeps its order. Other functions in the list
    // therefore do no harm, while a missing, repeated or moved built-in does.
    for (const auto& function : ConsoleFunctionList)
        for (const auto& name : expected)
            if (function->Name == name) names.push_back(name);
    EXPECT_EQ(names, expected);
}

TEST_F(ConsoleCommands, LogTheirMessages)
{
    struct TCase {
        std::string line;
        std::vector<std::string> log;
        // Changes the fakes before the line runs; null when the default state will do.
        std::function<void()> setup;
    };
    auto host = [this] { fakes.session->host = true; };
    auto avatar = [this] { fakes.player->avatar = true; };
    // Each row starts from new fakes, so a plain sys_fps reports 60 even though an earlier row set
    // 120. A refused value gives a warning followed by the unchanged setting. Toggling sys_stats
    // goes from 0 to 1, and from any other tested value, such as 5, back to 0. An action bound
    // with the CONSOLE prefix is stored with a space after each word, hence the trailing space in
    // its message.
    const TCase cases[] = {
        {"flag a", {"Only the host can change game flags."}, nullptr},
        {"flag a 1", {"Only the host can change game flags."}, nullptr},
        {"flag a", {"Flag \"a\" is equal to \"1\""}, [this] { fakes.session->host = true, fakes.session->flags["a"] = "1"; }},
        {"flag b 2", {"Set flag \"b\" to \"2\""}, host},
        {"flag", {A}, host},
        {"flag a b c", {A}, host},
        {"exec missing.cfg", {"[WARNING]File \"missing.cfg\" could not be found."}, nullptr},
        {"sys_fps 120", {"sys_fps = 120"}, nullptr},
        {"sys_fps", {"sys_fps = 60"}, nullptr},
        {"sys_fps 1 2", {A}, nullptr},
        {"sys_fps 0", {"[WARNING]sys_fps must be between 1 and 1000; \"0\" was refused.", "sys_fps = 60"}, nullptr},
        {"sys_fps abc", {"[WARNING]sys_fps must be between 1 and 1000; \"abc\" was refused.", "sys_fps = 60"}, nullptr},
        {"sys_fps 1001", {"[WARNING]sys_fps must be between 1 and 1000; \"1001\" was refused.", "sys_fps = 60"}, nullptr},
        {"sys_ups 1000", {"sys_ups = 1000"}, nullptr},
        {"sys_ups -5", {"[WARNING]sys_ups must be between 1 and 1000; \"-5\" was refused.", "sys_ups = 60"}, nullptr},
        {"gc_suspend", {"GC suspended."}, nullptr},
        {"gc_resume", {"GC resumed."}, nullptr},
        {"status", {"- Players -"}, nullptr},
        {"status",
         {"- Players -", "ID:1 Username:ann Ping:" + FloatToText(12.5f)},
         [this] { fakes.session->participants = {{1, "ann", 12.5f}}; }},
        {"objects", {"- Network Objects -", "ID:7 Owner:2 Type:TZombie"}, [this] { fakes.session->objects = {{7, 2, "TZombie"}}; }},
        {"weaponslot 1 2", {A}, nullptr},
        {"cycleweaponforward x", {B}, nullptr},
        {"cycleweaponbackward x y", {B}, nullptr},
        {"fireweaponslot 1 2", {A}, nullptr},
        {"mth_seed 1234", {"mth_seed = 1234"}, nullptr},
        {"mth_seed 1 2", {A}, nullptr},
        {"bind a fire", {"Bound keycode 65 to \"fire\"."}, nullptr},
        {"bind JOYBUTTON10 fire", {"Bound keycode 255 to \"fire\"."}, nullptr},
        {"bind", {C}, nullptr},
        {"bind a", {C}, nullptr},
        {"bind a b c", {C}, nullptr},
        {"bind Nokey fire", {"[WARNING]Unknown key \"Nokey\"."}, nullptr},
        {"bind space console", {C}, nullptr},
        {"bind space CONSOLE sys_fps 30", {"Bound keycode 32 to \"CONSOLE sys_fps 30 \"."}, nullptr},
        {"unbind A", {"Unbound keycode 65."}, nullptr},
        {"unbind zz", {"[WARNING]Unknown key \"zz\"."}, nullptr},
        {"unbindall", {"Unbound all keys."}, nullptr},
        {"screenshot shot.png", {"Screenshot saved to shot.png."}, nullptr},
        {"screenshot shot.png", {"[WARNING]Screenshot could not be saved to shot.png."}, [this] { fakes.engine->screenshotWorks = false; }},
        {"sys_stats", {"sys_stats = 0"}, nullptr},
        {"sys_stats toggle", {"sys_stats = 1"}, nullptr},
        {"sys_stats 5", {"sys_stats = 5"}, nullptr},
        {"sys_stats 5;sys_stats TOGGLE", {"sys_stats = 5", "sys_stats = 0"}, nullptr},
        {"sys_stats 1 2", {A}, nullptr},
        {"sys_stat_graphs toggle;sys_stat_graphs toggle", {"sys_stat_graphs = 1", "sys_stat_graphs = 0"}, nullptr},
        {"sys_vsync 1", {"sys_vsync = 1"}, nullptr},
        {"sys_vsync", {"sys_vsync = 0"}, nullptr},
        {"sys_vsync 1 1", {A}, nullptr},
        {"weaponslot 3", {}, avatar},
    };
    for (const auto& each : cases) {
        TConsoleServiceFakes fresh;
        // The setup functions reach the services through the fixture's fakes, so these must point
        // to the new set before setup is called.
        fakes.engine = fresh.engine, fakes.session = fresh.session, fakes.player = fresh.player;
        // The two switches are plain globals that new fakes do not reset, so the toggle rows would
        // otherwise depend on the rows before them.
        SysStats = 0, SysStatGraphs = 0;
        if (each.setup) each.setup();
        EXPECT_EQ(Run(each.line), each.log) << each.line;
    }
}

// The flag name matches in any letter case. The value 1 announces that cheats are enabled, and yes
// announces that they are disabled, though yes is still stored as given. The third command names a
// different flag, so it adds no chat line.
TEST_F(ConsoleCommands, FlagCheatsSendsChatByValue)
{
    fakes.session->host = true;
    Run("flag Cheats.ENABLED 1");
    Run("flag cheats.enabled yes");
    Run("flag cheats 1");
    EXPECT_EQ(fakes.session->chats, (std::vector<std::string>{"Cheats have been enabled", "Cheats have been disabled"}));
    EXPECT_EQ(fakes.session->flags["cheats.enabled"], "yes");
}

TEST_F(ConsoleCommands, ChangeEngineState)
{
    TConsole::_log = {"old"};
    Run("clear");
    EXPECT_TRUE(TConsole::_log.empty());

    Run("exit");
    EXPECT_EQ(fakes.engine->closeRequests, 1);

    // The close count carries on from exit, so 2 means that restart asked for one close of its
    // own. It also launches the executable once with no further arguments.
    Run("restart");
    EXPECT_EQ(fakes.engine->closeRequests, 2);
    ASSERT_EQ(fakes.engine->launches.size(), 1u);
    EXPECT_EQ(fakes.engine->launches[0], (std::vector<std::string>{ExecutablePath()}));

    Run("sys_fps 30;sys_ups 25;sys_vsync 1");
    EXPECT_EQ(fakes.engine->TargetFps(), 30);
    EXPECT_EQ(fakes.engine->TargetUps(), 25);
    EXPECT_EQ(fakes.engine->VSync(), 1);

    Run("mth_seed 99");
    EXPECT_EQ(RndSeed(), 99);
}

// The error command raises its text as an exception, and ExecuteCommand must let it through to the
// caller. FAIL is reached only if nothing was thrown.
TEST_F(ConsoleCommands, ErrorLeavesThroughTheConsole)
{
    try {
        TConsole::ExecuteCommand("error boom");
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "boom");
    }
}

TEST_F(ConsoleCommands, MemoryFigureInKilobytes)
{
    // The amount of memory varies from run to run, so only the text around the number is checked.
    // A collection reports under the same gc_memory label.
    for (const std::string command : {"gc_memory", "gc_collect"}) {
        const auto lines = Run(command);
        ASSERT_EQ(lines.size(), 1u) << command;
        EXPECT_TRUE(StartsWith(lines[0], "gc_memory = ") && EndsWith(lines[0], "kb")) << lines[0];
    }
}

// The same line runs three times: without an avatar, with an avatar but input disabled, and with
// both conditions met. Only the last run may reach the player.
TEST_F(ConsoleCommands, LocalPlayerCommandsNeedAvatarAndGameInput)
{
    const char* lines = "weaponslot 3;cycleweaponforward;cycleweaponbackward;fireweaponslot 2;weaponslot";
    Run(lines);
    EXPECT_TRUE(fakes.player->actions.empty());

    fakes.player->avatar = true;
    fakes.engine->SetInputDisabled(true);
    Run(lines);
    EXPECT_TRUE(fakes.player->actions.empty());

    fakes.engine->SetInputDisabled(false);
    Run(lines);
    // Five commands give four actions, because weaponslot without a number selects nothing.
    // Forward and backward cycling differ only in the sign of the step.
    EXPECT_EQ(fakes.player->actions, (std::vector<std::string>{"slot 3", "cycle 1", "cycle -1", "fire 2 0"}));
}

TEST_F(ConsoleCommands, BindStoresTheAction)
{
    Run("bind space console weaponslot 2");
    // The words after the key are joined with a space after each, so the stored text ends in a
    // space. A plain action such as fire is stored as it is.
    EXPECT_EQ(KeyBindings[32], "console weaponslot 2 ");
    // The semicolon ends the bind command, so clear runs as a command of its own and does not
    // become part of the binding.
    Run("bind a fire;clear");
    EXPECT_EQ(KeyBindings[65], "fire");
    Run("unbind a");
    EXPECT_EQ(KeyBindings[65], "");
}

}  // namespace
