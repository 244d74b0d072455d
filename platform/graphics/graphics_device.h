#pragma once
// The 2D drawing layer: one interface that the game draws through, with an OpenGL device
// for a real window and a null device (and its recording variant for the tests) for
// processes that never show anything. Geometry is given in the projection's units (the
// virtual resolution); viewports and grabs are in window pixels.
//
// The device keeps the drawing state (colour, alpha, blend, scale, rotation, origin,
// viewport, ...) in one plain struct; each draw call reads it, so callers may save and
// restore it as a whole.
#include "platform/graphics/pixmap.h"
#include "platform/graphics/platform_image.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

// Blend modes 1-5 of the drawing layer, and the multiply mode (destination colour times
// source colour) that the game adds on top.
constexpr int SOLIDBLEND = 1;
constexpr int MASKBLEND = 2;
constexpr int ALPHABLEND = 3;
constexpr int LIGHTBLEND = 4;
constexpr int SHADEBLEND = 5;
constexpr int MULTIPLYBLEND = 99;

struct TDrawState {
    int Red = 255, Green = 255, Blue = 255;
    float Alpha = 1;
    int Blend = MASKBLEND;
    float ScaleX = 1, ScaleY = 1;
    float Rotation = 0;  // degrees, clockwise on screen
    float HandleX = 0, HandleY = 0;  // for rectangles, ovals and coloured quads; images have their own
    float OriginX = 0, OriginY = 0;
    int ViewportX = 0, ViewportY = 0, ViewportWidth = 0, ViewportHeight = 0;  // window pixels
    bool Texturing = true;
    uint32_t ClsColor = 0xFF000000;
    uint32_t MaskColor = 0xFF00FF;
};

// OpenGL texts that hardware queries read.
enum class TGLText { Vendor, Renderer, Version, Extensions };

class TGraphicsDevice : public TObject {
public:
    TDrawState& State() { return state_; }
    const TDrawState& State() const { return state_; }

    void SetColor(int red, int green, int blue);
    void SetAlpha(float alpha) { state_.Alpha = alpha; }
    void SetBlend(int mode) { state_.Blend = mode; }
    void SetScale(float x, float y) { state_.ScaleX = x, state_.ScaleY = y; }
    void SetRotation(float degrees) { state_.Rotation = degrees; }
    void SetHandle(float x, float y) { state_.HandleX = x, state_.HandleY = y; }
    void SetOrigin(float x, float y) { state_.OriginX = x, state_.OriginY = y; }
    void SetViewport(int x, int y, int width, int height);
    void SetClsColor(int red, int green, int blue);
    void SetMaskColor(int red, int green, int blue);
    void SetTexturing(bool on) { state_.Texturing = on; }

    // Size of the drawing surface in window pixels (0 x 0 for a device without one).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The projection: (0, 0) top-left to (width, height) bottom-right over the whole surface.
    virtual void SetVirtualResolution(float width, float height) = 0;

    virtual void Cls() = 0;
    virtual void Flip(int sync) = 0;
    // Draws a frame at (x, y) minus the image's handle, scaled, rotated and moved by the origin.
    virtual void DrawImage(TPlatformImage& image, float x, float y, int frame) = 0;
    // Stretches a frame into the rectangle (scale and rotation still apply).
    virtual void DrawImageRect(TPlatformImage& image, float x, float y, float width, float height, int frame) = 0;
    virtual void DrawRect(float x, float y, float width, float height) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) = 0;
    virtual void DrawOval(float x, float y, float width, float height) = 0;
    virtual void Plot(float x, float y) = 0;
    // One quad given in final projection units (no state transform), colour per corner
    // (packed ARGB) in the order the corners are given.
    virtual void DrawColoredQuad(const float xy[8], const uint32_t colors[4]) = 0;
    // Text in the built-in 8 x 8 font at (x, y), through DrawImage.
    void DrawText(const std::string& text, float x, float y);
    static int BuiltInTextWidth(const std::string& text);
    static int BuiltInTextHeight();

    // A copy of a window-pixel rectangle of the back buffer.
    virtual std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) = 0;

    // Mouse position in window pixels.
    virtual int MouseX() const = 0;
    virtual int MouseY() const = 0;

    // OpenGL queries: "" and the preset value where no GL context is there.
    virtual std::string GLString(TGLText which) const = 0;
    virtual int GLInteger(unsigned name, int preset) const = 0;

    // Loads the OpenGL extension functions; false where there is nothing to load.
    virtual bool InitExtensions() = 0;

protected:
    TDrawState state_;
};

// The device everything draws through; a null device of size 0 x 0 until one is set.
TGraphicsDevice& CurrentGraphics();
std::shared_ptr<TGraphicsDevice> CurrentGraphicsDevice();
void SetCurrentGraphics(std::shared_ptr<TGraphicsDevice> device);
