/*
 * Supplies blank grabs for the device without output, and the recorder that turns drawing calls
 * into entries of Calls, in call order. Each entry holds its own copy of the drawing state, so
 * later setter calls leave earlier entries unchanged. Grabs and GL queries are answered from the
 * public Screen, GLTexts and GLIntegers members, with fallbacks when those hold nothing.
 */
#include "platform/graphics/null_graphics.h"

TNullGraphics::TNullGraphics(int width, int height) : width_(width), height_(height)
{
    SetViewport(0, 0, width, height);
}

std::shared_ptr<TPixmap> TNullGraphics::GrabPixmap(int, int, int width, int height)
{
    return TPixmap::Create(width, height);
}

void TRecordingGraphics::DrawImage(TPlatformImage& image, float x, float y, int frame)
{
    // Only the image's address is kept, so the image must outlive any look at it through the
    // record. The size is the unscaled one; the scale is in the copied state.
    TDrawCall call{TDrawKind::Image, state_, &image, frame, x, y, static_cast<float>(image.Width()),
                   static_cast<float>(image.Height())};
    Record(call);
}

void TRecordingGraphics::DrawImageRect(TPlatformImage& image, float x, float y, float width, float height, int frame)
{
    Record({TDrawKind::ImageRect, state_, &image, frame, x, y, width, height});
}

void TRecordingGraphics::DrawRect(float x, float y, float width, float height)
{
    Record({TDrawKind::Rect, state_, nullptr, 0, x, y, width, height});
}

void TRecordingGraphics::DrawLine(float x1, float y1, float x2, float y2, bool lastPixel)
{
    // Frame carries the lastPixel flag here, as 1 or 0.
    Record({TDrawKind::Line, state_, nullptr, lastPixel ? 1 : 0, x1, y1, x2, y2});
}

void TRecordingGraphics::DrawOval(float x, float y, float width, float height)
{
    Record({TDrawKind::Oval, state_, nullptr, 0, x, y, width, height});
}

void TRecordingGraphics::Plot(float x, float y)
{
    Record({TDrawKind::Plot, state_, nullptr, 0, x, y});
}

void TRecordingGraphics::DrawColoredQuad(const float xy[8], const uint32_t colors[4])
{
    TDrawCall call{TDrawKind::ColoredQuad, state_};
    // The parameters are really pointers to the caller's arrays, so the values are copied out to
    // stay valid after the call.
    for (int i = 0; i < 8; ++i) call.Quad[i] = xy[i];
    for (int i = 0; i < 4; ++i) call.Colors[i] = colors[i];
    Record(call);
}

std::shared_ptr<TPixmap> TRecordingGraphics::GrabPixmap(int x, int y, int width, int height)
{
    Record({TDrawKind::Grab, state_, nullptr, 0, static_cast<float>(x), static_cast<float>(y),
            static_cast<float>(width), static_cast<float>(height)});
    // Without a Screen the result still has the requested size, filled with 0.
    return Screen ? Screen->Window(x, y, width, height) : TPixmap::Create(width, height);
}

std::string TRecordingGraphics::GLString(TGLText which) const
{
    // A lookup with find also works in a const method and adds no entry for an unknown key.
    auto it = GLTexts.find(which);
    return it == GLTexts.end() ? "" : it->second;
}

int TRecordingGraphics::GLInteger(unsigned name, int preset) const
{
    auto it = GLIntegers.find(name);
    return it == GLIntegers.end() ? preset : it->second;
}
