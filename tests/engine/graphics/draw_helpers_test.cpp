/*
 * Checks the drawing helpers that sit between the game's virtual coordinates and the device:
 * packed colours, origins, viewports, grabs, outlines and blend modes. Apart from the colour test,
 * each opens a window on a recording device, calls a helper and reads the device's state or its
 * list of calls. Each recorded call carries the state at that moment, so later changes do not
 * disturb earlier entries.
 */
#include "engine/graphics/graphics_test_support.h"

namespace {

using DrawHelpersTest = GraphicsTest;

struct PackedColorCase {
    int r, g, b;
    float a;
    uint32_t packed;
};

TEST(PackedColor, CombineClampsAndSplitReturnsClampedInputs)
{
    // Alpha sits in the top byte, then red, green and blue. 0.5 x 255 = 127.5 is cut to 0x7F, 2.0
    // is clamped to 0xFF, and 65793 is 0x010101.
    const PackedColorCase cases[] = {{300, -5, 128, 2.0f, 0xFFFF0080}, {0, 0, 0, 0.5f, 0x7F000000},
                               {1, 1, 1, 0.0f, 65793}, {12, 34, 56, -1.0f, 0x000C2238}};
    for (const auto& c : cases) {
        int32_t packed = CombineColor(c.r, c.g, c.b, c.a);
        // An alpha of 128 or more makes the packed int negative, so the comparison is made
        // unsigned.
        EXPECT_EQ(static_cast<uint32_t>(packed), c.packed);
        int r, g, b, a;
        SplitColor(packed, r, g, b, a);
        EXPECT_EQ(r, std::clamp(c.r, 0, 255));
        EXPECT_EQ(g, std::clamp(c.g, 0, 255));
        EXPECT_EQ(b, std::clamp(c.b, 0, 255));
        EXPECT_EQ(a, static_cast<int>(c.packed >> 24));
    }
    EXPECT_EQ(static_cast<uint32_t>(SwapRBColor(static_cast<int32_t>(0x80112233))), 0x80332211u);
}

TEST_F(DrawHelpersTest, CameraOriginIsAddedToEveryOrigin)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    // The device gets the sum, 10 - 100 = -90 and 10 - 50 = -40, while GetOrigin still returns the
    // caller's own 10 and 10.
    SetCameraOrigin(-100, -50);
    SetOrigin(10, 10);
    EXPECT_FLOAT_EQ(device.State().OriginX, -90);
    EXPECT_FLOAT_EQ(device.State().OriginY, -40);
    float x, y;
    GetOrigin(x, y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 10);
    // Changing the camera keeps the origin the caller set: only the offset moves.
    SetCameraOrigin(-90, -50);
    EXPECT_FLOAT_EQ(device.State().OriginX, -80);
    GetCameraOrigin(x, y);
    EXPECT_FLOAT_EQ(x, -90);
    EXPECT_FLOAT_EQ(device.State().OriginX, -90);  // GetCameraOrigin resets the origin to 0
}

struct ViewportCase {
    int virtualW, virtualH;
    int in[4];
    int window[4];
};

TEST_F(DrawHelpersTest, ViewportsConvertBetweenVirtualAndWindowPixels)
{
    // 800 / 400 is a factor of 2 and converts exactly. 800 / 320 is 2.5, where the expected window
    // values are one below the products 25, 250 and 125.
    const ViewportCase cases[] = {{400, 300, {10, 10, 100, 50}, {20, 20, 200, 100}},
                                  {320, 240, {10, 10, 100, 50}, {24, 24, 249, 124}}};
    for (const auto& c : cases) {
        TRecordingGraphics& device = Window(800, 600, c.virtualW, c.virtualH);
        SetViewport(c.in[0], c.in[1], c.in[2], c.in[3]);
        const TDrawState& s = device.State();
        EXPECT_EQ(s.ViewportX, c.window[0]);
        EXPECT_EQ(s.ViewportY, c.window[1]);
        EXPECT_EQ(s.ViewportWidth, c.window[2]);
        EXPECT_EQ(s.ViewportHeight, c.window[3]);
    }
    int x, y, w, h;
    Window(800, 600, 400, 300);
    SetViewport(10, 10, 100, 50);
    GetViewport(x, y, w, h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
}

TEST_F(DrawHelpersTest, GrabPixmapGrabsWindowPixelsAndReturnsVirtualSize)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    device.Screen = TPixmap::Create(800, 600);
    // With one colour everywhere, the pixel read at the end does not depend on how the 800 x 600
    // grab is scaled down to 320 x 240.
    device.Screen->Clear(0xFF204060);
    auto grabbed = GrabPixmap(0, 0, 320, 240);
    ASSERT_EQ(device.Calls.back().Kind, TDrawKind::Grab);
    EXPECT_EQ(device.Calls.back().Width, 800);
    EXPECT_EQ(device.Calls.back().Height, 600);
    EXPECT_EQ(grabbed->Width(), 320);
    EXPECT_EQ(grabbed->Height(), 240);
    EXPECT_EQ(grabbed->ReadPixel(100, 100), 0xFF204060u);
}

TEST_F(DrawHelpersTest, HollowOvalSegmentCounts)
{
    // The counts fit half of width plus height, rounded down to a multiple of four and never below
    // 12: (100 + 60) / 2 = 80, while 30 becomes 28.
    const struct {
        float w, h;
        std::size_t segments;
    } cases[] = {{4, 4, 12}, {100, 60, 80}, {31, 0, 12}, {30, 30, 28}};
    for (const auto& c : cases) {
        TRecordingGraphics& device = Window(800, 600, 320, 240);
        DrawHollowOval(0, 0, c.w, c.h);
        EXPECT_EQ(device.Calls.size(), c.segments) << c.w << "x" << c.h;
    }
}

TEST_F(DrawHelpersTest, HollowRectIsFourOnePixelRects)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    DrawHollowRect(5, 6, 10, 4);
    ASSERT_EQ(device.Calls.size(), 4u);
    // The order is top, left, bottom, right. The far edges lie inside the size: 6 + 4 - 1 = 9 and
    // 5 + 10 - 1 = 14.
    const float expected[4][4] = {{5, 6, 10, 1}, {5, 6, 1, 4}, {5, 9, 10, 1}, {14, 6, 1, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device.Calls[i].X, expected[i][0]);
        EXPECT_EQ(device.Calls[i].Y, expected[i][1]);
        EXPECT_EQ(device.Calls[i].Width, expected[i][2]);
        EXPECT_EQ(device.Calls[i].Height, expected[i][3]);
    }
}

TEST_F(DrawHelpersTest, MultiplyBlendIsReplacedByTheNextMode)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    // Mode 3 is set before and after 99, so the second call must reach the device although it
    // repeats the last ordinary mode. Otherwise multiply would stay on for the second rectangle.
    SetBlend(3);
    SetBlend(99);
    EXPECT_EQ(MultiplyBlendActive, 1);
    device.DrawRect(0, 0, 1, 1);
    SetBlend(3);
    device.DrawRect(0, 0, 1, 1);
    EXPECT_EQ(device.Calls[0].State.Blend, MULTIPLYBLEND);
    EXPECT_EQ(device.Calls[1].State.Blend, ALPHABLEND);
    EXPECT_EQ(MultiplyBlendActive, 0);
}

TEST_F(DrawHelpersTest, VertexColouredRectTakesCornersInReadingOrder)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    SetOrigin(100, 0);
    DrawRectWithVertColours(10, 20, 30, 40, 1, 2, 3, 4);
    ASSERT_EQ(device.Calls.size(), 1u);
    const TDrawCall& quad = device.Calls[0];
    // The origin is already added to the corners: 10 + 100 = 110, and 30 further is 140. The quad
    // runs round the edge, so the third and fourth colours change places.
    const float corners[8] = {110, 20, 140, 20, 140, 60, 110, 60};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(quad.Quad[i], corners[i]);
    // Drawn top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(quad.Colors[0], 1u);
    EXPECT_EQ(quad.Colors[1], 2u);
    EXPECT_EQ(quad.Colors[2], 4u);
    EXPECT_EQ(quad.Colors[3], 3u);
}

TEST_F(DrawHelpersTest, OpenGLOnlyHelpersDoNothingWithAnotherDriver)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    // The driver is told apart by this global name. The one call expected below is the plain
    // rectangle, so the coloured one left no trace and mode 99 did not become multiply.
    GraphicsDriverName = "directx7";
    DrawRectWithVertColours(0, 0, 1, 1, 1, 2, 3, 4);
    SetBlend(99);
    device.DrawRect(0, 0, 1, 1);
    ASSERT_EQ(device.Calls.size(), 1u);
    EXPECT_NE(device.Calls[0].State.Blend, MULTIPLYBLEND);
}

}  // namespace
