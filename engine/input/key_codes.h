#pragma once
// The one flat key-code space: 0-229 the keyboard and mouse codes of the polled input,
// 230-277 the pseudo-keys of the first joystick, 278-299 reserved. Names cover 0-300.
#include <array>
#include <string>

constexpr int KEY_CODE_COUNT = 300;
constexpr int KEY_NAME_COUNT = 301;
constexpr int FIRST_JOY_KEY = 230;
constexpr int FIRST_JOY_BUTTON_KEY = 246;

extern std::array<std::string, KEY_NAME_COUNT> KeyNames;

// Builds the name table and resets the per-pass input tables; safe to call again.
void InitializeKeyTables();

bool IsKeyCode(int code);
// KeyNames[code]; "" for a code outside the names.
std::string IdentFromKey(int code);
// The lowest code whose name equals name without regard to case; 0 when none or name is "".
int KeyFromIdent(const std::string& name);
