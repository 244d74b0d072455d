// Action queries, simulated presses, the input switch and the clock.
#include "engine/core/game_engine.h"
#include "engine/input_test_support.h"
#include "natives_io_test_support.h"
#include "script/natives/native_library_io.h"

namespace {

// Runs small scripts against the input natives and the clock, and compares what they return with
// keys, stick axes and time set from C++. The base set-up comes first, then the natives are
// registered and a fresh input object is made. Teardown goes the other way, dropping the input and
// the global engine before the base destroys the script processes and clears the clock source.
class NativesInputTest : public NativesIoTest {
protected:
    void SetUp() override
    {
        NativesIoTest::SetUp();
        RegisterInputNatives();
        input = std::make_unique<TFreshInput>();
    }
    void TearDown() override
    {
        input.reset();
        // The switch test expects to start without an engine, so one left by another test must not
        // survive.
        GameEngine.reset();
        NativesIoTest::TearDown();
    }

    std::unique_ptr<TFreshInput> input;
};

TEST_F(NativesInputTest, SimulatedPressesReachTheActionQueries)
{
    BindKey(57, "fire");  // a keyboard key
    EXPECT_EQ(Run("return KeyDown(\"fire\");"), "0");
    EXPECT_EQ(Run("HitKey(\"fire\"); return KeyDown(\"fire\") + \",\" + KeyHit(\"fire\") + \",\" + KeyHit(\"fire\");"),
              "0,1,0");  // one hit, taken once, and the key is up again
    // Bound as "fire" but pressed as "FIRE": letter case does not matter in the name.
    EXPECT_EQ(Run("PressKey(\"FIRE\"); return KeyDown(\"fire\");"), "1");
    EXPECT_EQ(Run("ReleaseKey(\"fire\"); return KeyDown(\"fire\");"), "0");
    EXPECT_EQ(Run("PressKey(\"unbound\"); return KeyDown(\"unbound\");"), "0");
}

TEST_F(NativesInputTest, AStickNotFullyOutReadsZero)
{
    auto joysticks = std::make_shared<TFakeJoysticks>();
    input->input->SetJoysticks(joysticks);
    BindKey(FIRST_JOY_KEY, "right");
    const std::pair<float, const char*> cases[] = {{0.9f, "0"}, {1.0f, "1"}, {0.0f, "0"}};
    for (const auto& [axis, expected] : cases) {
        joysticks->axes[0] = axis;
        EXPECT_EQ(Run("return KeyDown(\"right\");"), expected) << axis;
    }
}

TEST_F(NativesInputTest, InputSwitchAndClock)
{
    EXPECT_EQ(Run("DisableInput(); return 1;"), "1");  // no engine: nothing to switch
    GameEngine = std::make_shared<TGameEngine>();
    Run("DisableInput();");
    EXPECT_EQ(GameEngine->_inputDisabled, 1);
    Run("EnableInput();");
    EXPECT_EQ(GameEngine->_inputDisabled, 0);

    // The clock source reads this member at each call, so assigning it is enough.
    now = 123456;
    EXPECT_EQ(Run("return Millisecs();"), "123456");
}

}  // namespace
