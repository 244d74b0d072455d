/*
 * Decides whether a key query made at this moment may see a code. The console's hold is a plain
 * flag, while the scope objects raise a depth count when made and lower it when destroyed, so
 * nested scopes add up and an effect lasts until the outermost one ends. The text box flag is only
 * stored for others to read; KeyWithheld does not consult it.
 */
#include "engine/input/key_holders.h"

namespace {

bool consoleHoldsKeys = false;
bool textBoxHoldsTypingKeys = false;
int consoleQueryDepth = 0;
int typingHeldDepth = 0;
int pointerWithheldDepth = 0;

}  // namespace

bool IsTypingKey(int code)
{
    if (code == 8 || code == 13 || code == 32) return true;  // Backspace, Return, Space
    if (code >= 48 && code <= 57) return true;               // digits
    if (code >= 65 && code <= 90) return true;               // letters
    // Covers the pad's operators, 106 to 111, as well as its digits.
    if (code >= 96 && code <= 111) return true;              // number pad
    if (code >= 186 && code <= 192) return true;             // ; = , - . / ~
    if (code >= 219 && code <= 222) return true;             // [ \ ] '
    return code == 226;                                      // the key beside left Shift
}

bool IsPointerButton(int code) { return code >= 1 && code <= 3; }

void SetConsoleHoldsKeys(bool held) { consoleHoldsKeys = held; }

bool ConsoleHoldsKeys() { return consoleHoldsKeys; }

void SetTextBoxHoldsTypingKeys(bool held) { textBoxHoldsTypingKeys = held; }

bool TextBoxHoldsTypingKeys() { return textBoxHoldsTypingKeys; }

bool KeyWithheld(int code)
{
    // This test covers every code, so the two below matter only when the console is closed or is
    // itself asking.
    if (consoleHoldsKeys && consoleQueryDepth == 0) return true;
    if (pointerWithheldDepth > 0 && IsPointerButton(code)) return true;
    return typingHeldDepth > 0 && IsTypingKey(code);
}

TConsoleKeyQueries::TConsoleKeyQueries() { ++consoleQueryDepth; }
TConsoleKeyQueries::~TConsoleKeyQueries() { --consoleQueryDepth; }

TTypingKeysHeld::TTypingKeysHeld(bool held) : held_(held)
{
    // The argument is remembered in held_ so that the destructor lowers the count only if this
    // constructor raised it.
    if (held_) ++typingHeldDepth;
}

TTypingKeysHeld::~TTypingKeysHeld()
{
    if (held_) --typingHeldDepth;
}

TPointerButtonsWithheld::TPointerButtonsWithheld() { ++pointerWithheldDepth; }
TPointerButtonsWithheld::~TPointerButtonsWithheld() { --pointerWithheldDepth; }
