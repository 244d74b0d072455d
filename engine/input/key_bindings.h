#pragma once
// Game actions ("fire", "up", "console ...") bound to key codes by name.
#include "engine/input/key_codes.h"

#include <array>
#include <string>

// One action name per key code; "" is unbound. An action may be bound to several codes.
extern std::array<std::string, KEY_CODE_COUNT> KeyBindings;

// Codes outside the table are ignored.
void BindKey(int code, const std::string& action);
void UnBindKey(int code);
void UnBindAll();
// The lowest code bound to action (without regard to case); 0 when none or action is "".
int KeyFromAction(const std::string& action);
// True when the code is bound to action; both must be non-empty.
bool IsBoundTo(int code, const std::string& action);
