/*
 * Wraps the current graphics device so that callers work in virtual pixels and with origins
 * relative to a camera. SetOrigin adds the camera offset and GetOrigin takes it off again, so both
 * depend on the shared offsets that SetCameraOrigin changes. Viewports are converted with a
 * floating-point factor and grabs with integer arithmetic. The shape helpers draw with whatever
 * state the device has at the time, and a few paths take effect only under the "opengl" driver.
 */
#include "engine/graphics/draw_helpers.h"

#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>
#include <cmath>

float CameraOriginX = 0;
float CameraOriginY = 0;
int MultiplyBlendActive = 0;

namespace {

// Virtual-to-window factors, in single precision: the conversions are defined over them.
float FactorX() { return (VirtualWidth == 0 && VirtualHeight == 0) || WindowWidth == 0 ? 1.0f : static_cast<float>(VirtualWidth) / WindowWidth; }
// A window size of 0 gives a factor of 1, which avoids dividing by zero.
float FactorY() { return (VirtualWidth == 0 && VirtualHeight == 0) || WindowHeight == 0 ? 1.0f : static_cast<float>(VirtualHeight) / WindowHeight; }

// Results are truncated towards zero. A virtual width of 800 in a window of 1600 gives the factor
// 0.5, so 100 becomes 200 here and ToVirtual turns 200 back into 100.
int ToWindow(int value, float factor) { return static_cast<int>(static_cast<double>(value) / factor); }
int ToVirtual(int value, float factor) { return static_cast<int>(static_cast<double>(value) * factor); }

uint32_t Unsigned(int32_t color) { return static_cast<uint32_t>(color); }

}  // namespace

void ResetDrawState()
{
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(1, 1);
    device.SetRotation(0);
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
}

void SetBlend(int mode)
{
    CheckGraphicsDriver();
    TGraphicsDevice& device = CurrentGraphics();
    if (mode == MULTIPLYBLEND) {
        // Other drivers keep their current blend mode, but the flag below is set for them too, so
        // it records the request and not the device's state.
        if (GraphicsDriverName == "opengl") device.SetBlend(MULTIPLYBLEND);
        MultiplyBlendActive = 1;
        return;
    }
    MultiplyBlendActive = 0;
    device.SetBlend(mode);
}

void DisableTexture(int flag)
{
    // Exactly 1 switches texturing off; any other value switches it on.
    if (GraphicsDriverName == "opengl") CurrentGraphics().SetTexturing(flag != 1);
}

void SetOrigin(float x, float y) { CurrentGraphics().SetOrigin(x + CameraOriginX, y + CameraOriginY); }

void GetOrigin(float& x, float& y)
{
    const TDrawState& state = CurrentGraphics().State();
    x = state.OriginX - CameraOriginX;
    y = state.OriginY - CameraOriginY;
}

void SetCameraOrigin(float x, float y)
{
    float ox, oy;
    // The caller's origin must be read while the old camera is still in place. With origin 10 and
    // camera 5 the device holds 15; a new camera of 20 then makes it 30. Changing the camera first
    // would read the origin as -5.
    GetOrigin(ox, oy);
    CameraOriginX = x;
    CameraOriginY = y;
    SetOrigin(ox, oy);
}

void GetCameraOrigin(float& x, float& y)
{
    x = CameraOriginX;
    y = CameraOriginY;
    // This getter also changes drawing state: the device origin is left at the camera offset
    // alone, so a caller that had its own origin must set it again.
    SetOrigin(0, 0);
}

void SetViewport(int x, int y, int width, int height)
{
    float fx = FactorX(), fy = FactorY();
    CurrentGraphics().SetViewport(ToWindow(x, fx), ToWindow(y, fy), ToWindow(width, fx), ToWindow(height, fy));
}

void GetViewport(int& x, int& y, int& width, int& height)
{
    const TDrawState& state = CurrentGraphics().State();
    float fx = FactorX(), fy = FactorY();
    x = ToVirtual(state.ViewportX, fx);
    y = ToVirtual(state.ViewportY, fy);
    width = ToVirtual(state.ViewportWidth, fx);
    height = ToVirtual(state.ViewportHeight, fy);
}

// Grabs scale exactly in integers: the single-precision factor would lose the window's last
// column and row (320 / 0.4f is just under 800).
static int GrabToWindow(int value, int virtualSize, int windowSize)
{
    if ((VirtualWidth == 0 && VirtualHeight == 0) || virtualSize == 0) return value;
    // Multiplying before dividing keeps the result exact, and 64 bits hold the product: 320 of 320
    // virtual pixels in a window of 800 gives 800.
    return static_cast<int>(static_cast<int64_t>(value) * windowSize / virtualSize);
}

std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height)
{
    auto grabbed = CurrentGraphics().GrabPixmap(GrabToWindow(x, VirtualWidth, WindowWidth), GrabToWindow(y, VirtualHeight, WindowHeight),
                                                GrabToWindow(width, VirtualWidth, WindowWidth),
                                                GrabToWindow(height, VirtualHeight, WindowHeight));
    // A window at the virtual size grabs at the asked size already: nothing to filter.
    if (grabbed->Width() == width && grabbed->Height() == height) return grabbed;
    // Callers get the size they asked for in virtual pixels, whatever the window's size.
    return grabbed->Resized(width, height);
}

void DrawRectWithVertColours(int x, int y, int width, int height, int32_t c1, int32_t c2, int32_t c3, int32_t c4)
{
    CheckGraphicsDriver();
    TGraphicsDevice& device = CurrentGraphics();
    const TDrawState& s = device.State();
    float ox, oy;
    GetOrigin(ox, oy);
    float radians = s.Rotation * static_cast<float>(M_PI) / 180.0f;
    // Rotation and scale are combined into one 2x2 matrix. The corners are offset by the handle
    // before it is applied, so the rectangle turns and scales about the handle's point.
    float m00 = std::cos(radians) * s.ScaleX, m01 = -std::sin(radians) * s.ScaleY;
    float m10 = std::sin(radians) * s.ScaleX, m11 = std::cos(radians) * s.ScaleY;
    float left = s.HandleX, right = s.HandleX + width, top = s.HandleY, bottom = s.HandleY + height;
    auto vx = [&](float cx, float cy) { return cx * m00 + cy * m01 + x + ox; };
    auto vy = [&](float cx, float cy) { return cx * m10 + cy * m11 + y + oy; };
    // Other drivers return before any device state is touched.
    if (GraphicsDriverName != "opengl") return;
    device.SetTexturing(false);
    const float quad[8] = {vx(left, top), vy(left, top), vx(right, top), vy(right, top),
                           vx(right, bottom), vy(right, bottom), vx(left, bottom), vy(left, bottom)};
    // The quad's corners run round the rectangle, so bottom-right (c4) comes before bottom-left
    // (c3), unlike the parameter order.
    const uint32_t colors[4] = {Unsigned(c1), Unsigned(c2), Unsigned(c4), Unsigned(c3)};
    device.DrawColoredQuad(quad, colors);
}

void DrawHollowRect(int x, int y, int width, int height)
{
    TGraphicsDevice& device = CurrentGraphics();
    device.DrawRect(x, y, width, 1);
    device.DrawRect(x, y, 1, height);
    // Subtracting 1 keeps the far edges inside the size: x = 10 with width 5 covers columns 10 to
    // 14.
    device.DrawRect(x, y + height - 1, width, 1);
    device.DrawRect(x + width - 1, y, 1, height);
}

void DrawHollowOval(float x, float y, float width, float height)
{
    float rx = width * 0.5f, ry = height * 0.5f;
    float cx = x + rx, cy = y + ry;
    // Larger ovals get more segments, with 12 as the least. Rounding down to a multiple of 4 puts
    // a point on each of the four extremes: a 50 by 36 oval gives 25 + 18 = 43, then 40.
    int segments = std::max(12, static_cast<int>(std::fabs(rx) + std::fabs(ry)));
    segments -= segments % 4;
    TGraphicsDevice& device = CurrentGraphics();
    float px = 0, py = 0;
    // The first pass just stores the starting point, and the pass at i = segments returns to it
    // and closes the outline.
    for (int i = 0; i <= segments; ++i) {
        double t = i * 360.0 / segments * M_PI / 180.0;
        float nx = cx + rx * static_cast<float>(std::cos(t));
        float ny = cy - ry * static_cast<float>(std::sin(t));
        if (i > 0) device.DrawLine(px, py, nx, ny, true);
        px = nx, py = ny;
    }
}

void DrawZanth2DImagePart(TPlatformImage& image, float x, float y, float sourceX, float sourceY, float width,
                          float height, int frame)
{
    TGraphicsDevice& device = CurrentGraphics();
    // Restored in window pixels: a round trip through virtual pixels would lose a pixel.
    const TDrawState saved = device.State();
    float sx = device.State().ScaleX, sy = device.State().ScaleY;
    int clipW = static_cast<int>(width * sx), clipH = static_cast<int>(height * sy);
    float clipX = x - image.HandleX * sx, clipY = y - image.HandleY * sy;
    if (clipW < 1) {
        // A mirrored part: the clip rectangle extends to the left of (and above) the point.
        clipW = -clipW;
        clipX -= clipW;
        clipY -= clipH;
    }
    SetViewport(static_cast<int>(clipX), static_cast<int>(clipY), clipW, clipH);
    // The whole frame is drawn, shifted back by the source offset, and the viewport cuts off the
    // rest. At scale 1 with no handle, x = 100 and sourceX = 32 put the image at 68, so its column
    // 32 lands on 100.
    device.DrawImage(image, x - sourceX, y - sourceY, frame);
    device.SetViewport(saved.ViewportX, saved.ViewportY, saved.ViewportWidth, saved.ViewportHeight);
}
