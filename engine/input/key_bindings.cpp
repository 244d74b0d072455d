/*
 * Holds the table of action names by key code. Lookups by action scan it upwards, so the lowest of
 * several bound codes wins.
 */
#include "engine/input/key_bindings.h"

#include "engine/log.h"
#include "platform/text.h"

std::array<std::string, KEY_CODE_COUNT> KeyBindings;

void BindKey(int code, const std::string& action)
{
    if (!IsKeyCode(code)) return;
    // Replaces the code's earlier action; other codes bound to the same action keep it.
    KeyBindings[code] = action;
    Log("Bound keycode " + std::to_string(code) + " to \"" + action + "\".", 3);
}

void UnBindKey(int code)
{
    if (!IsKeyCode(code)) return;
    KeyBindings[code].clear();
    Log("Unbound keycode " + std::to_string(code) + ".", 3);
}

void UnBindAll()
{
    for (auto& binding : KeyBindings) binding.clear();
    Log("Unbound all keys.", 3);
}

bool IsBoundTo(int code, const std::string& action)
{
    // The range test must come first, because the later operands index the table.
    return IsKeyCode(code) && !action.empty() && !KeyBindings[code].empty() &&
           EqualsIgnoreCase(KeyBindings[code], action);
}

int KeyFromAction(const std::string& action)
{
    for (int code = 0; code < KEY_CODE_COUNT; ++code)
        if (IsBoundTo(code, action)) return code;
    // Code 0 doubles as "no key", so callers can test the result as a condition.
    return 0;
}
