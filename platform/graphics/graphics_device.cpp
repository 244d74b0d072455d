/*
 * Keeps the process-wide current drawing device and the behaviour that devices share: setters that
 * store into the drawing state, and text drawn glyph by glyph through the virtual DrawImage. The
 * setters draw nothing; a device reads the state when a draw call arrives. The current device is
 * never null, because a null device object stands in for a missing one.
 */
#include "platform/graphics/graphics_device.h"

#include "platform/graphics/builtin_font.h"
#include "platform/graphics/null_graphics.h"

#include <algorithm>

namespace {

// The function-local static is built on first use, so code running during static initialisation
// can already draw.
std::shared_ptr<TGraphicsDevice>& Current()
{
    static std::shared_ptr<TGraphicsDevice> device = std::make_shared<TNullGraphics>();
    return device;
}

int Clamp255(int value) { return std::clamp(value, 0, 255); }

uint32_t PackRgb(int red, int green, int blue)
{
    return (static_cast<uint32_t>(Clamp255(red)) << 16) | (static_cast<uint32_t>(Clamp255(green)) << 8) |
           static_cast<uint32_t>(Clamp255(blue));
}

}  // namespace

TGraphicsDevice& CurrentGraphics() { return *Current(); }
std::shared_ptr<TGraphicsDevice> CurrentGraphicsDevice() { return Current(); }

void SetCurrentGraphics(std::shared_ptr<TGraphicsDevice> device)
{
    Current() = device ? std::move(device) : std::make_shared<TNullGraphics>();
}

void TGraphicsDevice::SetColor(int red, int green, int blue)
{
    state_.Red = Clamp255(red);
    state_.Green = Clamp255(green);
    state_.Blue = Clamp255(blue);
}

void TGraphicsDevice::SetViewport(int x, int y, int width, int height)
{
    state_.ViewportX = x;
    state_.ViewportY = y;
    state_.ViewportWidth = width;
    state_.ViewportHeight = height;
}

// Alpha is forced to opaque: (255, 128, 0) is stored as 0xFFFF8000.
void TGraphicsDevice::SetClsColor(int red, int green, int blue) { state_.ClsColor = 0xFF000000 | PackRgb(red, green, blue); }

void TGraphicsDevice::SetMaskColor(int red, int green, int blue) { state_.MaskColor = PackRgb(red, green, blue); }

void TGraphicsDevice::DrawText(const std::string& text, float x, float y)
{
    TPlatformImage& font = BuiltInFontImage();
    float penX = x;
    // Unsigned, so bytes above 127 do not turn into negative frame numbers.
    for (unsigned char c : text) {
        // 'A' (65) draws frame 33; a byte without a glyph still advances the pen.
        if (c >= 32 && c < 32 + font.FrameCount()) DrawImage(font, penX, y, c - 32);
        penX += kBuiltInGlyphWidth * state_.ScaleX;
    }
}

int TGraphicsDevice::BuiltInTextWidth(const std::string& text) { return static_cast<int>(text.size()) * kBuiltInGlyphWidth; }

int TGraphicsDevice::BuiltInTextHeight() { return kBuiltInGlyphHeight; }
