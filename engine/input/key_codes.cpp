/*
 * Builds the table of key names and translates codes to names and back. The names are empty
 * strings until InitializeKeyTables has run, so that call must come before any lookup. Numbered
 * placeholders are written first and the real names over them, which leaves no code without a
 * name.
 */
#include "engine/input/key_codes.h"

#include "engine/input/key_input.h"
#include "platform/text.h"

#include <utility>

std::array<std::string, KEY_NAME_COUNT> KeyNames;

namespace {

// Codes above the joystick range print eight less than they are, as the saved names do.
constexpr int RESERVED_NAME_OFFSET = 8;
constexpr int FIRST_RESERVED_CODE = 278;

void BuildKeyNames()
{
    for (int code = 0; code < KEY_NAME_COUNT; ++code) {
        // Code 278 becomes "unknown270" and 300 becomes "unknown292". The shifted numbers cause no
        // duplicates, because codes 270 to 277 are renamed JoyButton25 to JoyButton32 below.
        const int shown = code >= FIRST_RESERVED_CODE ? code - RESERVED_NAME_OFFSET : code;
        KeyNames[code] = "unknown" + std::to_string(shown);
    }
    const std::pair<int, const char*> named[] = {
        {0, "None"}, {1, "MouseLeft"}, {2, "MouseRight"}, {3, "MouseMiddle"}, {8, "Backspace"},
        {9, "Tab"}, {12, "Clear"}, {13, "Return"}, {27, "Escape"}, {32, "Space"}, {33, "PageUp"},
        {34, "PageDown"}, {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"}, {39, "Right"},
        {40, "Down"}, {41, "Select"}, {42, "Print"}, {43, "Execute"}, {44, "Screen"}, {45, "Insert"},
        {46, "Delete"}, {91, "LSys"}, {92, "RSys"}, {106, "NumMultiply"}, {107, "NumAdd"},
        {109, "NumSubtract"}, {110, "NumDecimal"}, {111, "NumDivide"}, {160, "LShift"},
        {161, "RShift"}, {162, "LControl"}, {163, "RControl"}, {164, "LAlt"}, {165, "RAlt"},
        {186, "Semicolon"}, {187, "Equals"}, {188, "Comma"}, {189, "Minus"}, {190, "Period"},
        {191, "Slash"}, {192, "Tilde"}, {219, "OpenBracket"}, {221, "CloseBracket"}, {222, "Quotes"},
        {226, "Backslash"}, {230, "JoyX"}, {231, "-JoyX"}, {232, "JoyY"}, {233, "-JoyY"},
        {234, "JoyR"}, {235, "-JoyR"}, {236, "JoyU"}, {237, "-JoyU"}, {238, "JoyV"}, {239, "-JoyV"},
        {240, "JoyZ"}, {241, "-JoyZ"}, {242, "JoyDPadX"}, {243, "-JoyDPadX"}, {244, "JoyDPadY"},
        {245, "-JoyDPadY"},
    };
    for (const auto& [code, name] : named) KeyNames[code] = name;
    for (int digit = 0; digit <= 9; ++digit) {
        // The digit row uses the characters' ASCII codes, 48 to 57; the number pad digits take 96
        // to 105.
        KeyNames[48 + digit] = std::to_string(digit);
        KeyNames[96 + digit] = "Num" + std::to_string(digit);
    }
    for (int letter = 0; letter < 26; ++letter) KeyNames[65 + letter] = std::string(1, static_cast<char>('A' + letter));
    // F1 lands on 112, just after NumDivide at 111, and F12 on 123.
    for (int function = 1; function <= 12; ++function) KeyNames[111 + function] = 'F' + std::to_string(function);
    for (int button = 1; button <= 32; ++button)
        KeyNames[FIRST_JOY_BUTTON_KEY + button - 1] = "JoyButton" + std::to_string(button);
}

}  // namespace

void InitializeKeyTables()
{
    BuildKeyNames();
    // A repeated call therefore also drops simulated presses and recorded hits, not just the
    // names.
    ResetInputPassTables();
}

bool IsKeyCode(int code)
{
    // Code 300 fails here: it has a name but no slot in the tables sized by KEY_CODE_COUNT.
    return code >= 0 && code < KEY_CODE_COUNT;
}

std::string IdentFromKey(int code)
{
    // Tests the range of names instead of calling IsKeyCode, since the names run one code further.
    if (code < 0 || code >= KEY_NAME_COUNT) return "";
    return KeyNames[code];
}

int KeyFromIdent(const std::string& name)
{
    if (name.empty()) return 0;
    // The scan starts at 0, so "None" gives 0 just as an unknown name does.
    for (int code = 0; code < KEY_NAME_COUNT; ++code)
        if (EqualsIgnoreCase(KeyNames[code], name)) return code;
    return 0;
}
