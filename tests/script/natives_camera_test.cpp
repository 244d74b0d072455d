// Camera natives driven from scripts.
#include "natives_world_support.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// Runs the camera natives from short scripts and compares the results with the engine's own camera
// state. Fades are the exception: FadeAlpha renders one frame and reads the alpha from the draw
// calls the graphics device recorded, while the test moves the clock `now` forward by hand. The
// last test passes wrong argument counts and looks for the count error in the message.
class NativesCameraTest : public WorldNativesTest {
protected:
    // The alpha of the black fade drawn by one render, or 0 when none is drawn.
    float FadeAlpha()
    {
        // Calls left from an earlier render must go first, or the search below could return the
        // alpha of an older frame.
        graphics->Calls.clear();
        RenderCamera();
        for (const auto& call : graphics->Calls)
            if (call.Kind == TDrawKind::Rect && call.State.Red == 0 && call.State.Blend != LIGHTBLEND)
                return call.State.Alpha;
        return 0;
    }
};

TEST_F(NativesCameraTest, TargetAndPosition)
{
    auto e = Make(200, 100);
    Call("function test(e) { SetCameraTarget(e); }", {Obj(e)});
    EXPECT_EQ(GetCameraTarget(), e);
    EXPECT_EQ(Call("function test() { return GetCameraTarget(); }").ToObject(), e);
    // The camera position lies 160 left of and 120 above the target, so an entity at 200, 100
    // gives 40 and -20.
    EXPECT_EQ(Call("function test() { return GetCameraX(); }").ToInt(), 200 - 160);
    EXPECT_EQ(Call("function test() { return GetCameraY(); }").ToInt(), 100 - 120);

    Call("function test() { SetCameraTarget(null); PositionCamera(-12.75, 33.5); }");
    EXPECT_EQ(GetCameraTarget(), nullptr);
    EXPECT_EQ(Call("function test() { return GetCameraTarget(); }").ToObject(), nullptr);
    // Truncated toward zero: -12.75 reads as -12, where rounding down would give -13.
    EXPECT_EQ(Call("function test() { return GetCameraX(); }").ToInt(), -12);
    EXPECT_EQ(Call("function test() { return GetCameraY(); }").ToInt(), 33);
}

TEST_F(NativesCameraTest, ShakeDurationIsTruncatedAndZeroIsIgnored)
{
    // A duration of 0.9 becomes 0, so no shake starts.
    Call("function test() { ShakeCamera(5, 0.9); }");
    EXPECT_EQ(CameraShaking(), 0);
    Call("function test() { ShakeCamera(0, 500); }");
    EXPECT_EQ(CameraShaking(), 0);
    Call("function test() { ShakeCamera(4.5, 250.7); }");
    EXPECT_EQ(CameraShaking(), 1);
}

TEST_F(NativesCameraTest, FlashStartsWithItsColour)
{
    Call("function test() { FlashCamera(400, 255, 10, 20); }");
    EXPECT_EQ(CameraFlashing(), 1);
    EXPECT_FLOAT_EQ(CameraFlashAlpha(), 1.0f);
}

TEST_F(NativesCameraTest, FadeRunsBetweenItsAlphasWithNothingQueued)
{
    Call("function test() { FadeCamera(1, 0, 1000.8); }");
    EXPECT_NEAR(FadeAlpha(), 1.0f, 1e-4);
    // Half of the duration has passed, so the alpha is halfway from 1 to 0. The next step brings
    // the clock to 1100, past the end.
    now += 500;
    EXPECT_NEAR(FadeAlpha(), 0.5f, 1e-3);
    now += 600;
    EXPECT_EQ(FadeAlpha(), 0.0f);
    now += 5000;
    EXPECT_EQ(FadeAlpha(), 0.0f);
    EXPECT_EQ(CameraQueuedFadeStarted, 0);
}

TEST_F(NativesCameraTest, ArgumentCountsAreErrors)
{
    const struct {
        const char* call;
        std::string error;
    } cases[] = {
        {"SetCameraTarget()", CountError(1, 0)}, {"GetCameraTarget(1)", CountError(0, 1)},
        {"GetCameraX(1)", CountError(0, 1)},     {"GetCameraY(1, 2)", CountError(0, 2)},
        {"PositionCamera(1)", CountError(2, 1)}, {"FlashCamera(1, 2, 3)", CountError(4, 3)},
        {"ShakeCamera(1)", CountError(2, 1)},    {"FadeCamera(1, 0, 100, -1)", CountError(3, 4)},
    };
    for (const auto& c : cases) {
        const std::string error = CallError(std::string("function test() { ") + c.call + "; }");
        EXPECT_THAT(error, HasSubstr("Host function")) << c.call;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.call;
    }
}

}  // namespace
