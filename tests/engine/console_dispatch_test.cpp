/*
 * Feeds text lines to the console and checks which callbacks ran, with which arguments, and what
 * the console log says. The test commands use recording callbacks that append to one shared list,
 * so the order of calls can be checked across several commands on a line. The remaining tests
 * cover the default description and the colour given to each log level.
 */
#include "console_test_support.h"
#include "engine/console/console_entry_points.h"
#include "engine/console/console_function.h"

#include <gtest/gtest.h>

namespace {

// Shared by all recorders, so it must be cleared before each line is run.
std::vector<std::string> calls;

// Builds a callback that notes its label and arguments as one string, with bars between arguments.
// Label any with arguments x and y gives any:x|y, and no arguments give any: alone. The label is
// captured by value because the callback outlives this call.
TConsoleCallback Recorder(const std::string& label)
{
    return [label](const std::vector<std::string>& arguments) {
        std::string call = label + ":";
        for (std::size_t index = 0; index < arguments.size(); ++index) call += (index ? "|" : "") + arguments[index];
        calls.push_back(call);
        return 0;
    };
}

// Commands only these tests use; registered once, as the table never shrinks.
void RegisterDispatchCommands()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    // A count of -1 accepts any number of arguments.
    TConsoleFunction::Create("dt_any", "", Recorder("any"), -1);
    TConsoleFunction::Create("dt_one", "dt_one value - One.", Recorder("one"), 1);
    TConsoleFunction::Create("dt_none", "", Recorder("none"), 0);
    // Two entries share one name on purpose: both must run, in the order they were registered.
    TConsoleFunction::Create("dt_dup", "", Recorder("dup first"), 1);
    TConsoleFunction::Create("dt_dup", "", Recorder("dup second"), 1);
    // A command without a callback must be accepted and do nothing.
    TConsoleFunction::Create("dt_silent", "", nullptr, 0);
    // The same name with different counts: dt_guard without arguments runs the first entry and
    // draws a warning from the second.
    TConsoleFunction::Create("dt_guard", "", Recorder("guard first"), 0);
    TConsoleFunction::Create("dt_guard", "", Recorder("guard second"), 1);
}

// Gives the console-log form of a warning: yellow colour tags around the prefixed text.
std::string Warning(const std::string& text)
{
    return "[c=255,255,0]Warning: " + text + "[/c]";
}

struct TDispatchCase {
    std::string line;
    std::vector<std::string> calls;
    std::vector<std::string> consoleLog;
};

}  // namespace

TEST(ConsoleDispatch, RunsLinesByTheCommandLanguage)
{
    TConsoleServiceFakes fakes;
    RegisterDispatchCommands();
    // Names match in any letter case, but a warning repeats the name as typed. Quotes do not group
    // words, so a quoted pair arrives as two arguments with the quote marks still attached. Empty
    // commands between semicolons are skipped, and a command refused for its argument count does
    // not stop the ones after it.
    const TDispatchCase cases[] = {
        {"", {}, {}},
        {"   ", {}, {}},
        {"dt_one a", {"one:a"}, {}},
        {"DT_ONE a", {"one:a"}, {}},
        {"  dt_one    a  ", {"one:a"}, {}},
        {"dt_any \"a b\"", {"any:\"a|b\""}, {}},
        {"dt_any", {"any:"}, {}},
        {"dt_one", {}, {Warning("Invalid number of parameters. Command dt_one takes 1 arguments.")}},
        {"Dt_One a b", {}, {Warning("Invalid number of parameters. Command Dt_One takes 1 arguments.")}},
        {"Nothing here", {}, {Warning("Command \"Nothing\" not found.")}},
        {"dt_none;dt_none", {"none:", "none:"}, {}},
        {";dt_none", {"none:"}, {}},
        {"dt_none;;dt_none", {"none:", "none:"}, {}},
        {";", {}, {}},
        {"dt_one;dt_none x; dt_any y",
         {"any:y"},
         {Warning("Invalid number of parameters. Command dt_one takes 1 arguments."),
          Warning("Invalid number of parameters. Command dt_none takes 0 arguments.")}},
        {"dt_dup x", {"dup first:x", "dup second:x"}, {}},
        {"dt_silent", {}, {}},
        {"dt_guard", {"guard first:"}, {Warning("Invalid number of parameters. Command dt_guard takes 1 arguments.")}},
    };
    for (const auto& each : cases) {
        // Both lists outlive a single case, so leftovers would fail the exact comparisons below.
        calls.clear();
        TConsole::_log.clear();
        TConsole::ExecuteCommand(each.line);
        EXPECT_EQ(calls, each.calls) << each.line;
        EXPECT_EQ(TConsole::_log, each.consoleLog) << each.line;
    }
}

// An empty description is replaced by the name, and the returned function is the one added at the
// end of the list.
TEST(ConsoleDispatch, DescriptionDefaultsToTheName)
{
    const auto function = RegisterConsoleCommand("dt_described", "", nullptr, 0);
    EXPECT_EQ(function->Description, "dt_described");
    EXPECT_EQ(ConsoleFunctionList.back(), function);
}

TEST(ConsoleDispatch, ConsoleLogColoursByLevel)
{
    TConsoleServiceFakes fakes;
    // Level 1 is a red error and level 2 a yellow warning; level 3 is stored without prefix or
    // colour.
    TConsole::Log("bad", 1);
    TConsole::Log("odd", 2);
    TConsole::Log("fine", 3);
    EXPECT_EQ(TConsole::_log, (std::vector<std::string>{"[c=255,0,0]Error: bad[/c]", Warning("odd"), "fine"}));
}
