/*
 * Drives the console panel the way a player does: key and character events are queued,
 * TConsole::Update handles them, and the tests read the console's static state. Bound commands
 * append their first argument to updateCalls, which shows what ran and in which order. The tests
 * cover sliding, editing, completion, scrolling and commands bound to keys. Tests that are not
 * about sliding set the open state directly.
 */
#include "console_test_support.h"
#include "engine/console/console_function.h"
#include "engine/console/console_panel_metrics.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/graphics_test_support.h"
#include "input_test_support.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> updateCalls;

// Creates two families of commands, one of five names and one of seven, to give a completion list
// that is shown whole and one that is cut. The guard is needed because SetUp calls this before
// every test.
void RegisterUpdateCommands()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto note = [](const std::vector<std::string>& arguments) {
        updateCalls.push_back(arguments.empty() ? "" : arguments[0]);
        return 0;
    };
    for (int index = 1; index <= 5; ++index)
        TConsoleFunction::Create("ufive" + std::to_string(index), "", note, -1);
    for (int index = 1; index <= 7; ++index)
        TConsoleFunction::Create("useven" + std::to_string(index), "", note, -1);
}

constexpr int OPEN_KEY = 192;
constexpr int DOWN_KEY = 40;
constexpr int UP_KEY = 38;

class ConsoleUpdate : public GraphicsTest {
protected:
    void SetUp() override
    {
        // A window of 640 by 480 with a game resolution of 320 by 240, so a test can tell which of
        // the two is in force.
        Window(640, 480, 320, 240);
        RegisterUpdateCommands();
        updateCalls.clear();
        KeyBindings[OPEN_KEY] = "openconsole";
        KeyBindings[DOWN_KEY] = "down";
        KeyBindings[UP_KEY] = "up";
    }

    // Only queues the characters; a following Update handles them. The cast keeps bytes above 0x7F
    // from turning negative where char is signed.
    void Type(const std::string& text)
    {
        for (char character : text) fresh.input->CharEvent(static_cast<unsigned char>(character));
    }

    // Skips the slide. The height of 160 is the full panel height for the window made in SetUp,
    // and must change along with it.
    void OpenFully()
    {
        TConsole::_state = TConsole::STATE_OPEN;
        TConsole::_height = 160;
    }

    // Runs one Update per press, so repeated presses are handled one at a time.
    void Press(int code)
    {
        HitKeyCode(code);
        TConsole::Update();
    }

    TFreshInput fresh;
    TConsoleServiceFakes fakes;
};

TEST_F(ConsoleUpdate, SlidesOpenAndShut)
{
    fresh.input->KeyEvent(OPEN_KEY, true);
    TConsole::Update();
    EXPECT_EQ(TConsole::_state, TConsole::STATE_OPENING);
    EXPECT_TRUE(fakes.engine->InputDisabled());
    EXPECT_EQ(fresh.input->KeyDown(OPEN_KEY), false) << "keys flushed";
    // A single Update switches to the window's resolution and back to the game's, once each.
    EXPECT_EQ(fakes.engine->resolutions, (std::vector<std::string>{"window", "game"}));

    // A plain engine object is used to measure, so the switches here do not add to the list the
    // fake keeps.
    TConsoleEngine projection;
    projection.UseWindowResolution();
    const float full = ConsolePanelHeight();
    EXPECT_EQ(full, 160);
    projection.UseGameResolution();
    // The limits in the loops keep a panel that never arrives from hanging the test.
    int updates = 0;
    while (TConsole::_state == TConsole::STATE_OPENING && updates < 1000) TConsole::Update(), ++updates;
    EXPECT_EQ(TConsole::_state, TConsole::STATE_OPEN);
    EXPECT_EQ(TConsole::_height, full);
    // The panel moves 8 per update, rounded up: (160 + 7) / 8 is 20.875, cut to 20. The update
    // that took the key is not counted.
    EXPECT_EQ(updates, static_cast<int>((full + 7) / 8));

    fresh.input->KeyEvent(OPEN_KEY, true);
    TConsole::Update();
    EXPECT_EQ(TConsole::_state, TConsole::STATE_CLOSING);
    EXPECT_FALSE(fakes.engine->InputDisabled());
    while (TConsole::_state == TConsole::STATE_CLOSING && updates < 2000) TConsole::Update(), ++updates;
    EXPECT_EQ(TConsole::_state, TConsole::STATE_CLOSED);
    EXPECT_EQ(TConsole::_height, 0);
    EXPECT_EQ(GraphicsHeight(), 240) << "the game's resolution is back";
}

TEST_F(ConsoleUpdate, CloseOnAClosedPanelEndsClosed)
{
    // The height is already 0, so one Update has to be enough to end in the closed state.
    TConsole::Close();
    TConsole::Update();
    EXPECT_EQ(TConsole::_state, TConsole::STATE_CLOSED);
}

TEST_F(ConsoleUpdate, TypingEditsAndEnterRuns)
{
    OpenFully();
    // The backspace removes the "b" before "c" is added, which leaves "ac" as the argument.
    Type("ufive1 ab\bc");
    TConsole::Update();
    EXPECT_EQ(TConsole::_input, "ufive1 ac");
    Type("\r");
    TConsole::Update();
    EXPECT_EQ(updateCalls, (std::vector<std::string>{"ac"}));
    EXPECT_EQ(TConsole::_input, "");
    // Backspaces on an empty line do nothing, and character 1 is not inserted. Of the two
    // characters 0xE9, the last backspace removes one whole, both of its UTF-8 bytes, not just the
    // final byte.
    Type("\b\b");
    fresh.input->CharEvent(0xE9);
    fresh.input->CharEvent(1);
    fresh.input->CharEvent(0xE9);
    Type("\b");
    TConsole::Update();
    EXPECT_EQ(TConsole::_input, "\xc3\xa9");
}

TEST_F(ConsoleUpdate, CompletionMatchesNamePrefixesWithoutCase)
{
    EXPECT_EQ(ConsoleCompletions("UFIVE").size(), 5u);
    EXPECT_EQ(ConsoleCompletions("useven7").size(), 1u);
    EXPECT_EQ(ConsoleCompletions("useven77").size(), 0u);
    // An empty prefix matches every registered function.
    EXPECT_EQ(ConsoleCompletions("").size(), ConsoleFunctionList.size());
}

TEST_F(ConsoleUpdate, HighlightReachesFiveRowsOrFourWhenCut)
{
    // Rows count from 0: five matches can be highlighted up to row 4, while seven matches stop at
    // row 3, the fourth name.
    struct TCase {
        std::string input;
        int lastRow;
    };
    for (const TCase& each : {TCase{"ufive", 4}, TCase{"useven", 3}}) {
        OpenFully();
        TConsole::_input = each.input;
        // The first case leaves the highlight on row 0, so it is taken off before the next.
        TConsole::_selection = -1;
        // Eight presses are more than there are rows, so the highlight has to stop at the last
        // one. On the way back it stops at row 0 and does not return to -1.
        for (int presses = 0; presses < 8; ++presses) Press(DOWN_KEY);
        EXPECT_EQ(TConsole::_selection, each.lastRow) << each.input;
        for (int presses = 0; presses < 8; ++presses) Press(UP_KEY);
        EXPECT_EQ(TConsole::_selection, 0) << each.input;
    }
}

TEST_F(ConsoleUpdate, EnterWithAHighlightOnlyCopiesTheName)
{
    OpenFully();
    TConsole::_input = "ufive";
    // The highlight goes from -1 to 0 and then to 1, the second match, ufive2.
    Press(DOWN_KEY);
    Press(DOWN_KEY);
    EXPECT_EQ(TConsole::_selection, 1);
    Type("\r");
    TConsole::Update();
    EXPECT_EQ(TConsole::_input, "ufive2");
    EXPECT_TRUE(updateCalls.empty());
    EXPECT_EQ(TConsole::_selection, -1);
    // With the highlight gone, Enter now runs the copied name, without arguments, which is noted
    // as an empty string.
    Type("\r");
    TConsole::Update();
    EXPECT_EQ(updateCalls, (std::vector<std::string>{""}));
}

TEST_F(ConsoleUpdate, BlankTakesTheHighlightedName)
{
    OpenFully();
    TConsole::_input = "USEV";
    Press(DOWN_KEY);
    // The blank replaces the typed "USEV" with the name as registered, in lower case, and is then
    // added itself.
    Type(" x");
    TConsole::Update();
    EXPECT_EQ(TConsole::_input, "useven1 x");
}

TEST_F(ConsoleUpdate, ScrollStaysWithinTheLog)
{
    OpenFully();
    KeyBindings[33] = "scrollconsoleup";
    KeyBindings[34] = "scrollconsoledown";
    TConsole::_log = {"a", "b"};
    // Scrolling may go this far before the oldest line is reached. When the log fits, the value is
    // not positive and the limit is 0: with 10 visible lines it would be 2 - 10 + 1 = -7.
    const int most = 2 - ConsoleVisibleLogLines() + 1;
    for (int presses = 0; presses < 10; ++presses) Press(33);
    EXPECT_EQ(TConsole::_scroll, std::max(0, most));
    for (int presses = 0; presses < 10; ++presses) Press(34);
    EXPECT_EQ(TConsole::_scroll, 0);
}

TEST_F(ConsoleUpdate, KeyBoundCommandsRunInEveryState)
{
    // The prefix is matched without regard to case, and the blank at the end is no part of the
    // argument.
    KeyBindings[70] = "Console ufive1 pressed ";
    // No blank is needed after the prefix: what follows it, "x", is taken as the command, and the
    // warning names it.
    KeyBindings[71] = "consolex";
    KeyBindings[246] = "console ufive2 joy";
    auto joysticks = std::make_shared<TFakeJoysticks>();
    fresh.input->SetJoysticks(joysticks);
    PollInput();

    fresh.input->KeyEvent(70, true);
    fresh.input->KeyEvent(71, true);
    joysticks->buttons[0] = true;
    TConsole::Update();  // the keys are asked for here and polled after it
    PollInput();
    TConsole::Update();
    // The joystick's command is noted first although the key event was sent before the button went
    // down.
    EXPECT_EQ(updateCalls, (std::vector<std::string>{"joy", "pressed"}));
    EXPECT_EQ(TConsole::_log, (std::vector<std::string>{"[c=255,255,0]Warning: Command \"x\" not found.[/c]"}));
}

// The chat line is open: "2" is part of the message, while Tab, which types nothing, still acts.
TEST_F(ConsoleUpdate, AKeyThatTypesRunsNoBoundCommandWhileThePlayersInputIsOff)
{
    KeyBindings[50] = "console ufive3 digit";
    KeyBindings[9] = "console ufive4 tab";
    // The same flag that an opening panel raises, set here while the panel stays closed.
    fakes.engine->SetInputDisabled(true);
    for (const int code : {50, 9}) fresh.input->KeyEvent(code, true);
    TConsole::Update();
    PollInput();
    TConsole::Update();
    EXPECT_EQ(updateCalls, (std::vector<std::string>{"tab"}));
}

}  // namespace
