/*
 * Turns the first joystick's axes, hat and buttons into key values, and changes of those values
 * into hits. JoyKeyState takes a fresh reading on each call, while JoyKeyHit compares that reading
 * with the value last recorded for the code and may replace it. The joystick count is cached
 * between calls, and ResetJoyKeys drops both the cache and the recorded values.
 */
#include "engine/input/joy_keys.h"

#include "engine/input/key_codes.h"
#include "platform/clock.h"
#include "platform/input/input_device.h"

#include <array>
#include <cmath>

namespace {

constexpr int JOYSTICK_RECOUNT_MS = 5000;
constexpr float STICK_OUT_DISTANCE = 0.7f;
constexpr float STICK_DIRECTION_THRESHOLD = 0.5f;
constexpr float THROTTLE_THRESHOLD = 0.7f;
constexpr float HIT_MOVEMENT = 0.35f;

std::array<float, KEY_CODE_COUNT> previousJoyValues{};
int joystickCount = 0;
bool joystickCounted = false;
int64_t joystickCountTime = 0;

bool StickOut(float x, float y)
{
    // Both axes count towards the distance: (0.6, 0.6) is about 0.85 from the centre and so is
    // out, though neither axis alone passes 0.7.
    return std::sqrt(x * x + y * y) > STICK_OUT_DISTANCE;
}

// The positive or negative direction of one stick axis.
float StickDirection(float value, float other, bool negative)
{
    if (!StickOut(value, other)) return 0;
    // The second threshold drops a slight sideways lean: at (0.9, 0.2) only the first axis
    // reports, while at (0.6, 0.6) both do.
    if (negative) return value < -STICK_DIRECTION_THRESHOLD ? std::fabs(value) : 0.0f;
    return value > STICK_DIRECTION_THRESHOLD ? value : 0.0f;
}

int JoystickCount(TJoystickSource& joysticks)
{
    const int64_t now = MilliSecs();
    // The flag forces the first count; by time alone, a clock still below 5000 would let the
    // initial 0 pass for a recent count.
    if (!joystickCounted || now - joystickCountTime > JOYSTICK_RECOUNT_MS) {
        joystickCount = joysticks.Count();
        joystickCountTime = now;
        joystickCounted = true;
    }
    return joystickCount;
}

}  // namespace

float JoyKeyState(int code)
{
    TJoystickSource& joysticks = CurrentInput().Joysticks();
    if (JoystickCount(joysticks) == 0) return 0;
    constexpr int port = 0;
    auto axis = [&](TJoyAxis which) { return joysticks.Axis(port, which); };
    switch (code) {
    case 230: return StickDirection(axis(TJoyAxis::X), axis(TJoyAxis::Y), false);
    case 231: return StickDirection(axis(TJoyAxis::X), axis(TJoyAxis::Y), true);
    case 232: return StickDirection(axis(TJoyAxis::Y), axis(TJoyAxis::X), false);
    case 233: return StickDirection(axis(TJoyAxis::Y), axis(TJoyAxis::X), true);
    case 234: return StickDirection(axis(TJoyAxis::R), axis(TJoyAxis::U), false);
    case 235: return StickDirection(axis(TJoyAxis::R), axis(TJoyAxis::U), true);
    case 236: return StickDirection(axis(TJoyAxis::U), axis(TJoyAxis::R), false);
    case 237: return StickDirection(axis(TJoyAxis::U), axis(TJoyAxis::R), true);
    case 240: {
        const float z = axis(TJoyAxis::Z);
        return z > THROTTLE_THRESHOLD ? z : 0.0f;
    }
    case 241: {
        const float z = axis(TJoyAxis::Z);
        return z < -THROTTLE_THRESHOLD ? std::fabs(z) : 0.0f;
    }
    // The hat is compared with exact quarter values, so a reading between them, such as 0.125,
    // sets none of these four keys.
    case 242: return joysticks.Hat(port) == 0.25f ? 1.0f : 0.0f;
    case 243: return joysticks.Hat(port) == 0.75f ? 1.0f : 0.0f;
    case 244: return joysticks.Hat(port) == 0.5f ? 1.0f : 0.0f;
    case 245: return joysticks.Hat(port) == 0.0f ? 1.0f : 0.0f;
    default:
        // The 32 buttons take codes 246 to 277, and the device numbers them from 0.
        if (code >= FIRST_JOY_BUTTON_KEY && code < FIRST_JOY_BUTTON_KEY + 32)
            return joysticks.ButtonDown(port, code - FIRST_JOY_BUTTON_KEY) ? 1.0f : 0.0f;
        return 0;
    }
}

int JoyKeyHit(int code)
{
    if (!IsKeyCode(code)) return 0;
    const float value = JoyKeyState(code);
    // A smaller change is not recorded either, so slow movement adds up against the old value.
    // From 0, a reading of 0.75 is a hit; 0.95 after it is ignored; a return to 0 is recorded
    // without a hit and readies the next one.
    if (std::fabs(value - previousJoyValues[code]) < HIT_MOVEMENT) return 0;
    previousJoyValues[code] = value;
    return value != 0 ? 1 : 0;
}

void ResetJoyKeys()
{
    previousJoyValues.fill(0);
    joystickCount = 0;
    joystickCounted = false;
    joystickCountTime = 0;
}
