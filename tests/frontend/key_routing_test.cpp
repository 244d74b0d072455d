// Who a key goes to: the open console, a focused text box or the menu, never two of them.
#include "engine/console/console.h"
#include "engine/console/console_function.h"
#include "engine/console/console_panel_metrics.h"
#include "engine/input/key_holders.h"
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_text_box.h"
#include "menu_test_support.h"

#include <algorithm>
#include <random>

namespace {

// Run counts of the two test commands. Their handlers capture nothing and outlive each test, so
// the counts live at namespace scope and Route sets them to zero before it sends a key.
int lineRuns = 0;
int boundRuns = 0;

void RegisterRoutingCommands()
{
    // SetUp runs before each test, but the commands stay registered for the whole process, so they
    // are created once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The comma counts the run and still returns 0 as the command's result.
    TConsoleFunction::Create("routingline", "", [](const std::vector<std::string>&) { return ++lineRuns, 0; }, -1);
    TConsoleFunction::Create("routingbound", "", [](const std::vector<std::string>&) { return ++boundRuns, 0; }, -1);
}

enum class TFocus { Console, TextBox, Menu };
enum class TTaker { Console, TextBox, Menu, KeyBoundCommand, Nobody };

// Code and character are kept apart because they reach the input as separate events: S is key code
// 83 but types 's', and the down arrow has a code and types nothing.
struct TRoutingKey {
    const char* name;
    int code;
    char typed;                     // what the key types, 0 for none
    const char* binding = nullptr;  // bound for this key's rows only, in place of the usual
};

constexpr TRoutingKey LETTER_S{"S (bound to down)", 83, 's'};
constexpr TRoutingKey SPACE{"Space (the menu's select key)", 32, ' '};
constexpr TRoutingKey RETURN{"Return", 13, '\r'};
constexpr TRoutingKey ESCAPE{"Escape", 27, 27};
constexpr TRoutingKey DOWN_ARROW{"Down arrow", 40, 0};
constexpr TRoutingKey MOUSE_LEFT{"MouseLeft (bound to fire)", 1, 0};
constexpr TRoutingKey DIGIT_ONE{"1 (bound to a console command)", 49, '1'};
// The ends of the typing keys' ranges, each bound to a console command: one left out of its
// range would run the command while a text box takes its character.
constexpr TRoutingKey LETTER_A{"A (bound to a console command)", 65, 'a'};
constexpr TRoutingKey LETTER_Z{"Z (bound to a console command)", 90, 'z'};
constexpr TRoutingKey DIGIT_ZERO{"0 (bound to a console command)", 48, '0'};
constexpr TRoutingKey DIGIT_NINE{"9 (bound to a console command)", 57, '9'};
// Shares code 32 with SPACE, so its binding is put in for its own row only; the plain SPACE rows
// need the usual one.
constexpr TRoutingKey BOUND_SPACE{"Space (bound to a console command)", 32, ' ', "console routingbound"};

class KeyRouting : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        RegisterRoutingCommands();
        KeyBindings[83] = "down";
        KeyBindings[87] = "up";
        KeyBindings[1] = "fire";
        KeyBindings[27] = "escape";
        KeyBindings[112] = "openconsole";
        for (const int code : {49, 65, 90, 48, 57}) KeyBindings[code] = "console routingbound";
    }
    void TearDown() override
    {
        CloseConsole();
        TMenuTest::TearDown();
    }
    // Resets the console by writing its fields, with no update in between. The hold on the keys is
    // a separate flag and has to be released as well, or a closed console would still keep keys
    // from the others.
    static void CloseConsole()
    {
        TConsole::_state = TConsole::STATE_CLOSED;
        TConsole::_height = 0;
        TConsole::_input.clear();
        TConsole::_selection = -1;
        SetConsoleHoldsKeys(false);
    }

    // One world update as the engine runs it: the console first, then the menus.
    void Pass()
    {
        clock_ += 16;
        TConsole::Update();
        TMenuScreen::UpdateActive();
        PollInput();
    }

    // Who took the key, after a pass with it and time for a pressed button's flash.
    TTaker Route(TFocus focus, const TRoutingKey& key)
    {
        // The elements get a raw pointer to the screen; this local keeps it alive until Route
        // returns.
        auto screen = std::make_shared<TMenuScreen>();
        auto box = TTextBoxMenuElement::Create(10, 10, 100, 16, screen.get());
        // A focus change counts as the menu taking the key, so Return has to submit the box
        // without moving on, or it would have two takers.
        box->ShiftFocusOnEnter = 0;
        auto first = TButtonMenuElement::Create("First", 10, 40, 99, 16, screen.get());
        // Gives the focus somewhere to go: a down key on First must move it for the menu to be
        // seen taking the key.
        auto second = TButtonMenuElement::Create("Second", 10, 60, 99, 16, screen.get());
        screen->Activate(1);
        clock_ += 1000;
        TMenuScreen::TransitionAmount = 1;
        // The box has the focus in the console rows too, so a character that slips past the open
        // console shows up in its text.
        TMenuScreen::FocusElement(focus == TFocus::Menu ? Ref<TMenuElement>(first) : Ref<TMenuElement>(box));
        CloseConsole();
        if (focus == TFocus::Console) {
            TConsole::_state = TConsole::STATE_OPEN;
            TConsole::_height = ConsolePanelHeight();
            // A command waits in the input line, so that Return leaves a trace: it runs
            // routingline and raises lineRuns.
            TConsole::_input = "routingline";
        }
        // One pass without a key lets the set-up take effect; its events are then drained and the
        // counts cleared, so that what is found later comes from the key.
        Pass();
        DrainMenuEvents();
        lineRuns = boundRuns = 0;
        const Ref<TMenuElement> focusedBefore = TMenuScreen::FocusedElement;
        const std::string consoleBefore = TConsole::_input;
        const std::string boundBefore = KeyBindings[key.code];
        if (key.binding) KeyBindings[key.code] = key.binding;

        KeyHit(key.code);
        // Press, release and character all arrive before the next poll, as a quick tap would.
        input_->KeyEvent(key.code, true);
        input_->KeyEvent(key.code, false);
        if (key.typed != 0) input_->CharEvent(static_cast<unsigned char>(key.typed));
        // Pass polls only after its updates, so the key is fetched here for the console and the
        // menu to see in the coming pass.
        PollInput();
        Pass();
        // Runs 25 passes (0, 16, ... 384), or 400 ms on the test clock, because a pressed button
        // reports its action only after its flash.
        for (int passed = 0; passed < 400; passed += 16) Pass();
        const auto events = DrainMenuEvents();
        // Put back before the takers are judged, so that a row with its own binding does not
        // change the rows after it.
        KeyBindings[key.code] = boundBefore;

        std::vector<TTaker> takers;
        // A typed character changes the input, the down arrow moves the selection and Return runs
        // the line; one trace is enough.
        if (TConsole::_input != consoleBefore || TConsole::_selection != -1 || lineRuns > 0)
            takers.push_back(TTaker::Console);
        // Return adds no text, so the submit event is what shows that the box took it.
        if (box->Text != "" || CountEvents(events, MENU_EVENT_SUBMIT, box.get()) > 0) takers.push_back(TTaker::TextBox);
        // A down key moves the focus, while Space leaves it on First and shows as that button's
        // action.
        if (TMenuScreen::FocusedElement != focusedBefore || CountEvents(events, MENU_EVENT_ACTION, first.get()) > 0)
            takers.push_back(TTaker::Menu);
        if (boundRuns > 0) takers.push_back(TTaker::KeyBoundCommand);
        if (takers.empty()) return TTaker::Nobody;
        EXPECT_EQ(takers.size(), 1u) << key.name << ": more than one took it";
        return takers.front();
    }
};

// The rows run in several orders: what one taker did with a key (a menu asking with no text
// box focused, say) must not change who takes the next.
TEST_F(KeyRouting, EachKeyGoesToOneTaker)
{
    struct TRoute {
        TFocus focus;
        TRoutingKey key;
        TTaker taker;
    };
    // The same key changes hands with the focus: 1 goes to the console or the box while either
    // takes typing, and runs its bound command only when a button is focused. Escape and the mouse
    // button have no taker in any of the three.
    std::vector<TRoute> routes = {
        {TFocus::Console, LETTER_S, TTaker::Console},
        {TFocus::Console, SPACE, TTaker::Console},
        {TFocus::Console, RETURN, TTaker::Console},
        {TFocus::Console, ESCAPE, TTaker::Nobody},
        {TFocus::Console, DOWN_ARROW, TTaker::Console},
        {TFocus::Console, MOUSE_LEFT, TTaker::Nobody},
        {TFocus::Console, DIGIT_ONE, TTaker::Console},
        {TFocus::Console, LETTER_Z, TTaker::Console},
        {TFocus::TextBox, LETTER_S, TTaker::TextBox},
        {TFocus::TextBox, SPACE, TTaker::TextBox},
        {TFocus::TextBox, RETURN, TTaker::TextBox},
        {TFocus::TextBox, ESCAPE, TTaker::Nobody},
        {TFocus::TextBox, DOWN_ARROW, TTaker::Menu},
        {TFocus::TextBox, MOUSE_LEFT, TTaker::Nobody},
        {TFocus::TextBox, DIGIT_ONE, TTaker::TextBox},
        {TFocus::TextBox, LETTER_A, TTaker::TextBox},
        {TFocus::TextBox, LETTER_Z, TTaker::TextBox},
        {TFocus::TextBox, DIGIT_ZERO, TTaker::TextBox},
        {TFocus::TextBox, DIGIT_NINE, TTaker::TextBox},
        {TFocus::TextBox, BOUND_SPACE, TTaker::TextBox},
        {TFocus::Menu, LETTER_S, TTaker::Menu},
        {TFocus::Menu, SPACE, TTaker::Menu},
        {TFocus::Menu, RETURN, TTaker::Nobody},
        {TFocus::Menu, ESCAPE, TTaker::Nobody},
        {TFocus::Menu, DOWN_ARROW, TTaker::Menu},
        {TFocus::Menu, MOUSE_LEFT, TTaker::Nobody},
        {TFocus::Menu, DIGIT_ONE, TTaker::KeyBoundCommand},
        {TFocus::Menu, LETTER_A, TTaker::KeyBoundCommand},
        {TFocus::Menu, LETTER_Z, TTaker::KeyBoundCommand},
    };
    const auto runAll = [&](const char* order) {
        for (const auto& route : routes) {
            const char* focus = route.focus == TFocus::Console   ? "the console"
                                : route.focus == TFocus::TextBox ? "a text box"
                                                                 : "a button";
            SCOPED_TRACE(std::string(order) + ": " + focus + " focused, key " + route.key.name);
            EXPECT_EQ(Route(route.focus, route.key), route.taker);
        }
    };
    runAll("as listed");
    std::reverse(routes.begin(), routes.end());
    runAll("reversed");
    // The fixed seed gives the same order on each run, so a failure can be repeated. The shuffle
    // starts from the reversed list, as both steps work in place.
    std::shuffle(routes.begin(), routes.end(), std::mt19937(72));
    runAll("shuffled");
}

// Keys typed into the console leave no hits behind that act once it has closed.
TEST_F(KeyRouting, WhatWasTypedInTheConsoleDoesNotActAfterItCloses)
{
    auto screen = std::make_shared<TMenuScreen>();
    auto first = TButtonMenuElement::Create("First", 10, 40, 99, 16, screen.get());
    auto second = TButtonMenuElement::Create("Second", 10, 60, 99, 16, screen.get());
    screen->Activate(1);
    clock_ += 1000;
    TMenuScreen::TransitionAmount = 1;
    TMenuScreen::FocusElement(first);
    TConsole::_state = TConsole::STATE_OPEN;
    TConsole::_height = ConsolePanelHeight();
    Pass();
    // Down twice, the key with a bound command, then select. Were these hits kept, the focus would
    // leave First, boundRuns would rise or a button would act after the closing.
    for (const int code : {83, 83, 49, 32}) {
        input_->KeyEvent(code, true);
        input_->KeyEvent(code, false);
    }
    Pass();
    Pass();
    // Only state and height are changed here; unlike CloseConsole, this does not release the hold
    // on the keys by hand.
    TConsole::_state = TConsole::STATE_CLOSED;
    TConsole::_height = 0;
    // Cleared after the closing, so anything counted from here on is a late effect of the earlier
    // keys.
    boundRuns = 0;
    DrainMenuEvents();
    // As long as in Route, so that a button pressed by a leftover hit would have finished its
    // flash and reported.
    for (int passed = 0; passed < 400; passed += 16) Pass();
    EXPECT_EQ(TMenuScreen::FocusedElement, first);
    EXPECT_TRUE(DrainMenuEvents().empty());
    EXPECT_EQ(boundRuns, 0);
}

}  // namespace
