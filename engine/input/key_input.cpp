/*
 * Answers key and action queries from simulated presses, the input device and the joystick
 * pseudo-keys. Down states are read live, but polled hits follow a cycle: a hit query marks its
 * code, the next PollInput records the hits and clears the mark, and queries read that record
 * until the code is polled again. Withheld keys are filtered when a query is made, not when the
 * device is polled.
 */
#include "engine/input/key_input.h"

#include "engine/input/joy_keys.h"
#include "engine/input/key_holders.h"
#include "engine/input/key_bindings.h"
#include "platform/input/input_device.h"

#include <array>

namespace {

std::array<int, KEY_CODE_COUNT> simulatedDown{};
std::array<int, KEY_CODE_COUNT> simulatedHits{};
std::array<int, KEY_CODE_COUNT> polledHits{};
// The marks start at 1, so the first poll covers every code before anyone has asked.
std::array<int, KEY_CODE_COUNT> queryMarks = [] {
    std::array<int, KEY_CODE_COUNT> marks{};
    marks.fill(1);
    return marks;
}();

}  // namespace

void PressKeyCode(int code)
{
    // Pressing a code that is already down adds no hit; it must be released before another press
    // counts.
    if (!IsKeyCode(code) || simulatedDown[code]) return;
    simulatedDown[code] = 1;
    ++simulatedHits[code];
}

void ReleaseKeyCode(int code)
{
    if (IsKeyCode(code)) simulatedDown[code] = 0;
}

void HitKeyCode(int code)
{
    // The hit count outlives the release, so BindedKeyHit can still find the hit afterwards.
    PressKeyCode(code);
    ReleaseKeyCode(code);
}

void PressKey(const std::string& action)
{
    if (const int code = KeyFromAction(action)) PressKeyCode(code);
}

void ReleaseKey(const std::string& action)
{
    if (const int code = KeyFromAction(action)) ReleaseKeyCode(code);
}

void HitKey(const std::string& action)
{
    if (const int code = KeyFromAction(action)) HitKeyCode(code);
}

float GetKeyState(int code)
{
    if (!IsKeyCode(code) || KeyWithheld(code)) return 0;
    // A simulated press wins over the device and reports a full 1, even for a joystick axis.
    if (simulatedDown[code]) return 1;
    if (code >= FIRST_JOY_KEY) return JoyKeyState(code);
    return CurrentInput().KeyDown(code) ? 1.0f : 0.0f;
}

float BindedKeyDown(const std::string& action)
{
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        if (!IsBoundTo(code, action) || KeyWithheld(code)) continue;
        if (simulatedDown[code]) return 1;
        if (code >= FIRST_JOY_KEY) return JoyKeyState(code);
        if (CurrentInput().KeyDown(code)) return 1;
    }
    return 0;
}

int KeyDown(int code)
{
    // Simulated presses do not show here; GetKeyState and BindedKeyDown report them.
    if (!IsKeyCode(code) || KeyWithheld(code)) return 0;
    if (code >= FIRST_JOY_KEY) return static_cast<int>(JoyKeyState(code));
    return CurrentInput().KeyDown(code) ? 1 : 0;
}

int KeyHit(int code)
{
    if (!IsKeyCode(code)) return 0;
    // A withheld code is still polled, so its hits do not wait for the next asker.
    queryMarks[code] = 1;
    // Reading leaves the record in place, so several askers in one pass see the same hit.
    return polledHits[code] && !KeyWithheld(code) ? 1 : 0;
}

int BindedKeyHit(const std::string& action)
{
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        if (!IsBoundTo(code, action)) continue;
        if (KeyWithheld(code)) {
            queryMarks[code] = 1;
            // The search goes on because another code bound to the same action may not be
            // withheld.
            continue;
        }
        if (simulatedHits[code]) {
            const int hits = simulatedHits[code];
            // Simulated hits are used up by the first asker, who gets their number: three
            // HitKeyCode calls on a released key return 3, while a polled hit returns 1.
            simulatedHits[code] = 0;
            return hits;
        }
        queryMarks[code] = 1;
        if (polledHits[code]) return 1;
    }
    return 0;
}

void PollInput()
{
    TInputDevice& input = CurrentInput();
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        // A code nobody asked about keeps its old record, and the device is not queried for it.
        if (!queryMarks[code]) continue;
        polledHits[code] = code < FIRST_JOY_KEY ? (input.KeyHits(code) != 0 ? 1 : 0) : JoyKeyHit(code);
        queryMarks[code] = 0;
    }
}

void FlushKeys()
{
    TInputDevice& input = CurrentInput();
    input.FlushKeys();
    simulatedDown.fill(0);
    simulatedHits.fill(0);
    input.PollSystem();
}

void ResetInputPassTables()
{
    simulatedDown.fill(0);
    simulatedHits.fill(0);
    polledHits.fill(0);
    queryMarks.fill(1);
    // With the previous values forgotten, a stick already held out counts as a new hit at the next
    // poll.
    ResetJoyKeys();
}
