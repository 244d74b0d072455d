#include "engine/console/console.h"
#include "engine/console/console_function.h"
#include "engine/console/console_panel_metrics.h"
#include "engine/console/console_services.h"
#include "engine/input/joy_keys.h"
#include "engine/input/key_holders.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "platform/input/input_device.h"
#include "platform/text.h"

#include <algorithm>

namespace {

constexpr int KEY_ENTER = 13;
constexpr int KEY_BLANK = 32;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_DELETE = 127;
constexpr int KEY_ARROW_UP = 38;
constexpr int KEY_ARROW_DOWN = 40;
// Rows of the completion list that can be highlighted when the list is longer than the
// box: the last row then tells how many more there are.
constexpr int HIGHLIGHTABLE_ROWS_WHEN_CUT = 4;

void ToggleRequested(int nextState, bool disableInput)
{
    TConsole::_state = nextState;
    ConsoleEngine().SetInputDisabled(disableInput);
}

// Removes the last whole UTF-8 character, continuation bytes included.
void RemoveLastCharacter(std::string& text)
{
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

void TakeTypedCharacters(const std::vector<Ref<TConsoleFunction>>& completions)
{
    auto highlighted = [&]() -> const TConsoleFunction* {
        const int selection = TConsole::_selection;
        if (selection < 0 || selection >= static_cast<int>(completions.size())) return nullptr;
        return completions[selection].get();
    };
    while (const int character = CurrentInput().GetChar()) {
        if (character == KEY_ENTER) {
            if (const TConsoleFunction* chosen = highlighted()) {
                TConsole::_input = chosen->Name;
            } else {
                const std::string line = TConsole::_input;
                TConsole::_input.clear();
                TConsole::ExecuteCommand(line);
            }
        } else if (character == KEY_BLANK) {
            if (const TConsoleFunction* chosen = highlighted()) TConsole::_input = chosen->Name;
            TConsole::_input += ' ';
        } else if (character == KEY_BACKSPACE) {
            RemoveLastCharacter(TConsole::_input);
        } else if (character > KEY_BLANK && character != KEY_DELETE) {  // other control codes are dropped
            AppendUtf8(TConsole::_input, static_cast<char32_t>(character));
        }
        TConsole::_selection = -1;
    }
}

// The arrows move the highlight beside the keys bound to "up" and "down": those keys may be
// letters, which belong to the input line.
void MoveHighlight(int completionCount)
{
    const bool down = BindedKeyHit("down") != 0 || KeyHit(KEY_ARROW_DOWN) != 0;
    const bool up = !down && (BindedKeyHit("up") != 0 || KeyHit(KEY_ARROW_UP) != 0);
    if (TConsole::_input.empty() || completionCount == 0) return;
    const int rows = completionCount > TConsole::_maxCompletions ? HIGHLIGHTABLE_ROWS_WHEN_CUT : completionCount;
    if (down)
        TConsole::_selection = std::min(rows - 1, TConsole::_selection + 1);
    else if (up)
        TConsole::_selection = std::max(0, TConsole::_selection - 1);
}

void UpdateOpenPanel()
{
    if (BindedKeyDown("openconsole") == 1.0f) ToggleRequested(TConsole::STATE_CLOSING, false);
    // Keys that type are the input line's: "s" bound to "down" must not move the highlight.
    const TTypingKeysHeld held;
    if (BindedKeyHit("scrollconsoleup")) {
        const int lines = ConsoleVisibleLogLines();
        const int most = static_cast<int>(TConsole::_log.size()) - lines + 1;
        TConsole::_scroll = std::max(0, std::min(TConsole::_scroll + 1, most));
    }
    if (BindedKeyHit("scrollconsoledown")) TConsole::_scroll = std::max(0, TConsole::_scroll - 1);
    const auto completions = ConsoleCompletions(TConsole::_input);
    TakeTypedCharacters(completions);
    MoveHighlight(static_cast<int>(completions.size()));
}

// Actions of the form "console <line>" run their line when their key is hit. While the panel
// is open, a menu's text box has the focus or the player's input is off (the chat line is
// open), a key that types went into that text, and runs nothing else; its hit is still taken,
// so it does not run the line once the text entry has closed.
void RunKeyBoundCommands()
{
    const bool typingHeld = ConsoleHoldsKeys() || TextBoxHoldsTypingKeys() || ConsoleEngine().InputDisabled();
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        const std::string& action = KeyBindings[code];
        if (ToLower(action.substr(0, 7)) != "console") continue;
        const bool hit = (code >= FIRST_JOY_KEY && JoyKeyHit(code) != 0) || KeyHit(code) == 1;
        if (hit && !(typingHeld && IsTypingKey(code)))
            TConsole::ExecuteCommand(Trim(std::string_view(action).substr(7)));
    }
}

}  // namespace

void TConsole::Update()
{
    const TConsoleKeyQueries ownQueries;
    ConsoleEngine().UseWindowResolution();
    const float fullHeight = ConsolePanelHeight();
    switch (_state) {
    case STATE_OPEN:
        UpdateOpenPanel();
        break;
    case STATE_CLOSED:
        if (BindedKeyDown("openconsole") == 1.0f) {
            ToggleRequested(STATE_OPENING, true);
            FlushKeys();
        }
        break;
    case STATE_OPENING:
        _height += _slideSpeed;
        if (_height >= fullHeight) _height = fullHeight, _state = STATE_OPEN;
        break;
    case STATE_CLOSING:
        _height -= _slideSpeed;
        if (_height <= 0) _height = 0, _state = STATE_CLOSED;
        break;
    default:
        break;
    }
    SetConsoleHoldsKeys(_state == STATE_OPEN || _state == STATE_OPENING);
    RunKeyBoundCommands();
    ConsoleEngine().UseGameResolution();
}
