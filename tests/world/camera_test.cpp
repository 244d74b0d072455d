/*
 * Drives the global camera through following, explicit moves, boundaries, shaking, flashes and
 * fades, with a clock that the tests move by hand and a graphics device that records its draw
 * calls. Time passes only where a test adds to now. UpdateCamera brings position, shake and flash
 * up to date, while fades are observed by rendering and reading the recorded rectangle. Expected
 * positions follow from the 320 x 240 screen, whose centre is (160, 120).
 */
#include "engine/graphics/graphics_setup.h"
#include "platform/clock.h"
#include "platform/graphics/null_graphics.h"
#include "world/camera.h"
#include "world_test_support.h"

#include <cmath>

namespace {

class CameraTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        now = 10000;
        SetClockSource([this] { return now; });
        VirtualWidth = VirtualHeight = 0;
        device = std::make_shared<TRecordingGraphics>(320, 240);
        SetCurrentGraphics(device);
        ResetCamera();
        // Wide enough that the boundary does not interfere with the other tests; BoundaryClamps
        // sets its own.
        SetCameraBoundry(-100000, -100000, 200000, 200000);
    }
    void TearDown() override
    {
        ResetCamera();
        SetCurrentGraphics(nullptr);
        SetClockSource(nullptr);
        WorldTest::TearDown();
    }
    std::shared_ptr<TEntity> Target(float x, float y)
    {
        auto entity = NewEntity<TEntity>();
        entity->X = x, entity->Y = y;
        entity->BoundingBoxWidth = entity->BoundingBoxHeight = 10;
        return entity;
    }
    // The alpha of the black fade rectangle drawn by one render, or 0 when none is drawn.
    float FadeAlpha()
    {
        // Clears the record first, so that only this render counts. A light-blended rectangle is
        // the flash and is passed over. Calling this also advances the fade, so the order of calls
        // in a test matters.
        device->Calls.clear();
        RenderCamera();
        for (const auto& call : device->Calls)
            if (call.Kind == TDrawKind::Rect && call.State.Red == 0 && call.State.Blend != LIGHTBLEND)
                return call.State.Alpha;
        return 0;
    }
    int64_t now;
    std::shared_ptr<TRecordingGraphics> device;
};

TEST_F(CameraTest, TargetIsCentredAtOnceThenFollowedFasterFurtherAway)
{
    auto target = Target(200, 100);
    SetCameraTarget(target);
    // The middle of the 10 x 10 box is at (205, 105); subtracting half the screen gives (45, -15).
    EXPECT_FLOAT_EQ(CameraX, 205 - 160);
    EXPECT_FLOAT_EQ(CameraY, 105 - 120);
    EXPECT_FLOAT_EQ(CameraRenderX, CameraX);

    target->X += 100;
    float before = CameraX;
    WorldServices().Delta = 2.0f;
    UpdateCamera();
    // The speed grows with the distance: 100 pixels away with a Delta of 2 gives 0.75 x 1.78125 x
    // 2, about 2.67 pixels.
    EXPECT_NEAR(CameraX - before, 0.75f * (1 + 100.0f / 128) * 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(CameraY, 105 - 120);

    WorldServices().LocalAvatarSpeed = [] { return std::optional<float>(2.0f); };
    // Puts the box's middle 2.9 pixels right of the screen's centre, just under the 3 pixels
    // within which the camera rests.
    target->X = CameraX + 160 - 5 + 2.9f;  // inside 2 x 1.5 of the centre
    before = CameraX;
    UpdateCamera();
    EXPECT_FLOAT_EQ(CameraX, before);
    WorldServices().LocalAvatarSpeed = nullptr;
    UpdateCamera();
    EXPECT_GT(CameraX, before) << "without avatar the speed is 0.75 again";
}

TEST_F(CameraTest, ExplicitMoveOverridesFollowing)
{
    auto target = Target(1000, 1000);
    PositionCamera(0, 0);
    SetCameraTarget(nullptr);
    MoveCamera(30, 40, 10);
    SetCameraTarget(target);
    PositionCamera(0, 0);
    UpdateCamera();
    // The way from (0, 0) to (30, 40) is 50 pixels long, so a step of 10 covers a fifth of it: (6,
    // 8).
    EXPECT_FLOAT_EQ(CameraX, 6);
    EXPECT_FLOAT_EQ(CameraY, 8);
    for (int i = 0; i < 3; ++i) UpdateCamera();
    EXPECT_EQ(CameraMoving(), 1);
    UpdateCamera();  // 10 pixels left, less than twice the speed: stands on the target
    EXPECT_EQ(CameraMoving(), 0);
    EXPECT_FLOAT_EQ(CameraX, 30);
    EXPECT_FLOAT_EQ(CameraY, 40);
    UpdateCamera();
    EXPECT_GT(CameraX, 30) << "following again";
}

TEST_F(CameraTest, BoundaryClamps)
{
    struct Case {
        float bx, by, bw, bh, x, y, wantX, wantY;
        const char* what;
    };
    // The camera's largest x is the boundary's right edge less the screen width: 1000 - 320 = 680,
    // and 200 - 320 = -120 for the small one. In y, the small boundary gives its top edge instead.
    for (Case c : {
             Case{0, 0, 1000, 1000, -50, -50, 0, 0, "top-left corner"},
             Case{0, 0, 1000, 1000, 900, 900, 680, 760, "bottom-right corner"},
             Case{0, 0, 1000, 1000, 300, 200, 300, 200, "inside"},
             Case{0, 0, 200, 100, 50, 50, -120, 0, "smaller than the screen: right- and top-aligned"},
             Case{0, 0, 0, 0, 50, 50, -320, 0, "the default boundary"},
         }) {
        SetCameraBoundry(c.bx, c.by, c.bw, c.bh);
        PositionCamera(c.x, c.y);
        UpdateCamera();
        EXPECT_FLOAT_EQ(CameraX, c.wantX) << c.what;
        EXPECT_FLOAT_EQ(CameraY, c.wantY) << c.what;
    }
}

TEST_F(CameraTest, ShakeFadesOutOverItsDuration)
{
    ShakeCamera(5, 0);
    EXPECT_EQ(CameraShaking(), 0);
    ShakeCamera(0, 500);
    EXPECT_EQ(CameraShaking(), 0);
    PositionCamera(100, 100);
    ShakeCamera(5, 500);
    // The offset is random, so the largest of 400 updates is taken, enough to meet the full range
    // in practice. The clock stands still meanwhile, so all samples share one strength.
    auto widest = [&] {
        float most = 0;
        for (int i = 0; i < 400; ++i) {
            UpdateCamera();
            most = std::max({most, std::fabs(CameraRenderX - CameraX), std::fabs(CameraRenderY - CameraY)});
        }
        return most;
    };
    EXPECT_EQ(widest(), 5);
    // 200 of the 500 milliseconds are left, so the strength is 5 x 0.4 = 2.
    now += 300;
    EXPECT_EQ(widest(), 2);
    now += 200;
    UpdateCamera();
    EXPECT_EQ(CameraShaking(), 1) << "ends only once the end time has passed";
    now += 1;
    UpdateCamera();
    EXPECT_EQ(CameraShaking(), 0);
    EXPECT_EQ(CameraRenderX, CameraX);
}

TEST_F(CameraTest, FlashFadesAndDrawsLightBlended)
{
    FlashCamera(1000, 255, 128, 0);
    now += 250;
    UpdateCamera();
    EXPECT_FLOAT_EQ(CameraFlashAlpha(), 0.75f);
    device->Calls.clear();
    RenderCamera();
    ASSERT_FALSE(device->Calls.empty());
    const TDrawCall& flash = device->Calls[0];
    EXPECT_EQ(flash.State.Blend, LIGHTBLEND);
    EXPECT_EQ(flash.State.Green, 128);
    EXPECT_FLOAT_EQ(flash.State.Alpha, 0.75f);
    EXPECT_EQ(flash.Width, 321);
    EXPECT_EQ(flash.Height, 241);
    EXPECT_EQ(device->State().Blend, ALPHABLEND);
    // Makes 1001 milliseconds in all, one past the flash's duration.
    now += 751;
    UpdateCamera();
    EXPECT_EQ(CameraFlashing(), 0);
    EXPECT_EQ(CameraFlashAlpha(), 0);
}

TEST_F(CameraTest, ZeroDurationFlashAndFadeFinishAtOnce)
{
    // With no duration, the elapsed share would be zero divided by zero; the check for NaN guards
    // against that.
    FlashCamera(0, 255, 255, 255);
    UpdateCamera();
    EXPECT_EQ(CameraFlashing(), 0);
    EXPECT_FALSE(std::isnan(CameraFlashAlpha()));
    FadeCamera(0, 0.6f, 0, 0, -1, 0);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.6f);
    FadeCamera(1, 0, 0, 0, -1, 0);
    EXPECT_EQ(FadeAlpha(), 0);
}

TEST_F(CameraTest, FadeThenQueuedFade)
{
    // Fades from 0 to 1 in 1000 milliseconds, with a fade to 0 in 500 queued behind it.
    FadeCamera(0, 1, 1000, 1, 0, 500);
    EXPECT_EQ(FadeAlpha(), 0);
    now += 500;
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.5f);
    EXPECT_EQ(CameraQueuedFadeStarted, 0);
    now += 500;
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
    EXPECT_EQ(CameraQueuedFadeStarted, 1) << "the queued fade took over in this render";
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
    EXPECT_EQ(CameraQueuedFadeStarted, 0);
    // The queued fade began in the render that finished the first, so 250 of its 500 milliseconds
    // have passed.
    now += 250;
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.5f);
    now += 250;
    EXPECT_EQ(FadeAlpha(), 0);
    now += 1000;
    EXPECT_EQ(FadeAlpha(), 0);
    EXPECT_EQ(CameraQueuedFadeStarted, 0) << "the queue was emptied";
}

}  // namespace
