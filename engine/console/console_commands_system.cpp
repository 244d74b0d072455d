/*
 * Command handlers for the engine itself: closing and restarting, scripts, frame rates, memory,
 * the random seed, screenshots and the statistics switches. Commands that read or write a setting
 * hand RunValueCommand their name, the arguments and two lambdas, one that parses and stores the
 * text and one that returns the current value as text. Frame rates pass a range check on the way,
 * and switches accept "toggle" as well as a number.
 */
#include "engine/console/console.h"
#include "engine/console/console_commands.h"
#include "engine/console/console_script.h"
#include "engine/console/console_services.h"
#include "engine/console/console_switches.h"
#include "engine/console/console_value_command.h"
#include "engine/console/frame_rate_limits.h"
#include "engine/console/heap_memory.h"
#include "engine/log.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "platform/text.h"

#include <stdexcept>

namespace {

// Takes the setter as a member pointer so that both rates share one check. The setters are
// virtual, so the call still reaches the override of an installed engine. A refused rate is logged
// and the old one stays in force.
void SetFrameRate(const std::string& name, const std::string& text, void (TConsoleEngine::*set)(int32_t))
{
    const int32_t rate = TextToInt(text);
    if (!IsValidFrameRate(rate)) {
        Log(name + " must be between " + std::to_string(MIN_FRAME_RATE) + " and " + std::to_string(MAX_FRAME_RATE) + "; \"" + text + "\" was refused.", 2);
        return;
    }
    (ConsoleEngine().*set)(rate);
}

void LogAllocatedMemory()
{
    Log("gc_memory = " + std::to_string(AllocatedHeapBytes() / 1024) + "kb", 3);
}

// The switch is captured by reference, so the lambdas change and read the caller's variable
// itself.
int RunSwitchCommand(const std::string& name, int& value, const TConsoleArguments& arguments)
{
    return RunValueCommand(
        name, arguments,
        [&value](const std::string& text) {
            // Toggling turns 0 into 1 and any other value into 0, so a switch set to 5 goes to 0
            // first and to 1 on the next toggle.
            if (EqualsIgnoreCase(text, "toggle"))
                value = value == 0 ? 1 : 0;
            else
                value = TextToInt(text);
        },
        [&value] { return std::to_string(value); });
}

}  // namespace

int cc_clear(const TConsoleArguments&)
{
    TConsole::_log.clear();
    return 0;
}

int cc_exit(const TConsoleArguments&)
{
    ConsoleEngine().RequestClose();
    return 0;
}

int cc_error(const TConsoleArguments& arguments)
{
    // Nothing in ExecuteCommand catches this, so the remaining segments of the line and the rest
    // of a running script are abandoned.
    throw std::runtime_error(arguments.empty() ? std::string() : arguments[0]);
}

int cc_restart(const TConsoleArguments&)
{
    ConsoleEngine().RequestClose();
    // Requesting the close does not end this process at once, so the handler still gets to start
    // the new one.
    ConsoleEngine().LaunchProgram({ExecutablePath()});
    return 0;
}

int cc_exec(const TConsoleArguments& arguments)
{
    // The result can be dropped because ExecConsoleScriptFile logs its own failures.
    if (!arguments.empty()) ExecConsoleScriptFile(arguments[0]);
    return 0;
}

int cc_sys_fps(const TConsoleArguments& arguments)
{
    return RunValueCommand(
        "sys_fps", arguments, [](const std::string& text) { SetFrameRate("sys_fps", text, &TConsoleEngine::SetTargetFps); },
        [] { return std::to_string(ConsoleEngine().TargetFps()); });
}

int cc_sys_ups(const TConsoleArguments& arguments)
{
    return RunValueCommand(
        "sys_ups", arguments, [](const std::string& text) { SetFrameRate("sys_ups", text, &TConsoleEngine::SetTargetUps); },
        [] { return std::to_string(ConsoleEngine().TargetUps()); });
}

int cc_gc_collect(const TConsoleArguments&)
{
    // Trimming has to come first for the logged figure to show its effect.
    TrimHeap();
    LogAllocatedMemory();
    return 0;
}

int cc_gc_memory(const TConsoleArguments&)
{
    LogAllocatedMemory();
    return 0;
}

// Memory is freed as soon as it is unreferenced, so there is no collector to pause.
int cc_gc_suspend(const TConsoleArguments&)
{
    Log("GC suspended.", 3);
    return 0;
}

int cc_gc_resume(const TConsoleArguments&)
{
    Log("GC resumed.", 3);
    return 0;
}

int cc_mth_seed(const TConsoleArguments& arguments)
{
    return RunValueCommand(
        "mth_seed", arguments,
        [](const std::string& text) {
            SeedRnd(TextToInt(text));
        },
        [] { return std::to_string(RndSeed()); });
}

int cc_screenshot(const TConsoleArguments& arguments)
{
    if (arguments.empty()) return 0;
    const std::string& path = arguments[0];
    if (ConsoleEngine().SaveScreenshot(path))
        Log("Screenshot saved to " + path + ".", 3);
    else
        Log("Screenshot could not be saved to " + path + ".", 2);
    return 0;
}

int cc_sys_stats(const TConsoleArguments& arguments)
{
    // TConsole::Render tests this switch for exactly 1, so 2 is stored but draws no table.
    return RunSwitchCommand("sys_stats", SysStats, arguments);
}

int cc_sys_stat_graphs(const TConsoleArguments& arguments)
{
    return RunSwitchCommand("sys_stat_graphs", SysStatGraphs, arguments);
}

int cc_sys_vsync(const TConsoleArguments& arguments)
{
    return RunValueCommand(
        "sys_vsync", arguments,
        [](const std::string& text) {
            ConsoleEngine().SetVSync(TextToInt(text));
        },
        [] { return std::to_string(ConsoleEngine().VSync()); });
}
