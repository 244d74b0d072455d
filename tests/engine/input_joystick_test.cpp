/*
 * Checks how stick axes, the hat and buttons turn into key codes from 230 upward. Each test hands
 * a TFakeJoysticks to a fresh device and changes its public fields, which the next query sees
 * without a new event. JoyKeyState gives the present value, while JoyKeyHit compares it with the
 * value it recorded last, so its calls depend on their order. The last two tests cover bindings to
 * joystick codes and the timed recount of attached joysticks.
 */
#include "engine/input/joy_keys.h"
#include "input_test_support.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

// One joystick position and the codes to check for it; codes not listed are not checked. The
// floats x to u fill axes 0 to 4, and button is an index from 0 whose code is 246 plus the index,
// so 9 is code 255.
struct TJoyCase {
    const char* what;
    float x, y, z, r, u, hat;
    int button;  // -1 none
    std::vector<std::pair<int, float>> values;
};

}  // namespace

TEST(InputJoystick, PseudoKeysFollowTheSticks)
{
    // Each direction has its own code and a positive value, so x at -0.8 gives 231 the value 0.8
    // and leaves 230 at 0. Whether a stick is out depends on both axes: 0.6 alone reads 0, but y
    // at 0.6 beside x at 0.45 is kept, while that x drops out for being below 0.5. The throttle is
    // judged alone: 0.7 reads 0 and 0.75 counts. The hat is a fraction of a turn clockwise from
    // up, so 0 means up and centred has to be -1.
    const TJoyCase cases[] = {
        {"centred", 0, 0, 0, 0, 0, -1, -1, {{230, 0}, {231, 0}, {232, 0}, {233, 0}, {240, 0}, {242, 0}}},
        {"right", 0.9f, 0, 0, 0, 0, -1, -1, {{230, 0.9f}, {231, 0}}},
        {"left", -0.8f, 0, 0, 0, 0, -1, -1, {{231, 0.8f}, {230, 0}}},
        {"stick not out", 0.6f, 0, 0, 0, 0, -1, -1, {{230, 0}}},
        {"out but diagonal below 0.5", 0.45f, 0.6f, 0, 0, 0, -1, -1, {{230, 0}, {232, 0.6f}}},
        {"up", 0, -1, 0, 0, 0, -1, -1, {{233, 1}, {232, 0}}},
        {"second stick", 0, 0, 0, 0.9f, -0.9f, -1, -1, {{234, 0.9f}, {237, 0.9f}, {235, 0}, {236, 0}}},
        {"throttle", 0, 0, 0.8f, 0, 0, -1, -1, {{240, 0.8f}, {241, 0}}},
        {"throttle low", 0, 0, -0.75f, 0, 0, -1, -1, {{241, 0.75f}}},
        {"throttle inside", 0, 0, 0.7f, 0, 0, -1, -1, {{240, 0}}},
        {"hat right", 0, 0, 0, 0, 0, 0.25f, -1, {{242, 1}, {243, 0}, {244, 0}, {245, 0}}},
        {"hat left", 0, 0, 0, 0, 0, 0.75f, -1, {{243, 1}}},
        {"hat down", 0, 0, 0, 0, 0, 0.5f, -1, {{244, 1}}},
        {"hat up", 0, 0, 0, 0, 0, 0, -1, {{245, 1}, {242, 0}}},
        {"button 10", 0, 0, 0, 0, 0, -1, 9, {{255, 1}, {246, 0}, {238, 0}, {239, 0}, {278, 0}}},
    };
    for (const auto& each : cases) {
        TFreshInput fresh;
        auto joysticks = std::make_shared<TFakeJoysticks>();
        joysticks->axes[0] = each.x, joysticks->axes[1] = each.y, joysticks->axes[2] = each.z;
        joysticks->axes[3] = each.r, joysticks->axes[4] = each.u;
        joysticks->hat = each.hat;
        if (each.button >= 0) joysticks->buttons[each.button] = true;
        fresh.input->SetJoysticks(joysticks);
        for (const auto& [code, value] : each.values) EXPECT_FLOAT_EQ(JoyKeyState(code), value) << each.what << " " << code;
    }
}

TEST(InputJoystick, HitsNeedAMoveOfAtLeastAThirdToANonZeroValue)
{
    TFreshInput fresh;
    auto joysticks = std::make_shared<TFakeJoysticks>();
    fresh.input->SetJoysticks(joysticks);
    joysticks->buttons[0] = true;
    EXPECT_EQ(JoyKeyHit(246), 1);
    EXPECT_EQ(JoyKeyHit(246), 0) << "held";
    joysticks->buttons[0] = false;
    EXPECT_EQ(JoyKeyHit(246), 0) << "release is recorded, not a hit";
    joysticks->buttons[0] = true;
    EXPECT_EQ(JoyKeyHit(246), 1);

    joysticks->axes[0] = 0.9f;
    EXPECT_EQ(JoyKeyHit(230), 1);
    joysticks->axes[0] = 0.6f;  // stick no longer out: 0.0, a move of 0.9
    EXPECT_EQ(JoyKeyHit(230), 0);
    // The fall to 0 was recorded, so this is a move of 0.75 and a hit. Measured from the earlier
    // 0.9 it would be only 0.15, less than a third.
    joysticks->axes[0] = 0.75f;
    EXPECT_EQ(JoyKeyHit(230), 1);
}

TEST(InputJoystick, BindedJoystickKeysAreReadAndPolled)
{
    TFreshInput fresh;
    auto joysticks = std::make_shared<TFakeJoysticks>();
    fresh.input->SetJoysticks(joysticks);
    // Code 255 is button index 9 and 256 is index 10.
    KeyBindings[255] = "fire";
    KeyBindings[256] = "fire";
    joysticks->buttons[10] = true;  // code 256
    EXPECT_EQ(BindedKeyDown("fire"), 0.0f) << "the walk stops at the first joystick code";
    joysticks->buttons[9] = true;
    EXPECT_EQ(BindedKeyDown("fire"), 1.0f);
    EXPECT_EQ(KeyDown(255), 1);
    PollInput();
    EXPECT_EQ(BindedKeyHit("fire"), 1);
}

TEST(InputJoystick, NoJoystickReadsZeroAndIsRecountedAfterFiveSeconds)
{
    int64_t now = 1000;
    // The source refers to the local variable now, so it has to be taken back before the test
    // returns.
    SetClockSource([&] { return now; });
    TFreshInput fresh;
    auto joysticks = std::make_shared<TFakeJoysticks>();
    joysticks->attached = 0;
    joysticks->buttons[0] = true;
    fresh.input->SetJoysticks(joysticks);
    for (int code = 230; code < 300; ++code) {
        EXPECT_EQ(JoyKeyState(code), 0.0f) << code;
        EXPECT_EQ(JoyKeyHit(code), 0) << code;
    }
    // One count served all the queries of the loop: finding no joystick is remembered too.
    EXPECT_EQ(joysticks->counts, 1);
    joysticks->attached = 1;
    // The recount needs more than 5000 ms since the last one: at 6000 the old answer stands, at
    // 6001 the joystick is counted again.
    now += 5000;
    EXPECT_EQ(JoyKeyState(246), 0.0f) << "counted 5000 ms ago, not more";
    now += 1;
    EXPECT_EQ(JoyKeyState(246), 1.0f);
    EXPECT_EQ(joysticks->counts, 2);
    SetClockSource(nullptr);
}
