#pragma once
// Drawing devices without a GPU. The null device draws nothing: a dedicated server and
// every process without a display use it, sized like the window they would have had. The
// recording device also writes down each call with the state it was made in, so tests can
// check what was drawn where; it can feed the mouse, the screen for grabs and GL answers.
#include "platform/graphics/graphics_device.h"

#include <map>
#include <string>
#include <vector>

class TNullGraphics : public TGraphicsDevice {
public:
    TNullGraphics(int width = 0, int height = 0);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetVirtualResolution(float width, float height) override { virtualWidth_ = width, virtualHeight_ = height; }
    float VirtualWidth() const { return virtualWidth_; }
    float VirtualHeight() const { return virtualHeight_; }

    void Cls() override {}
    void Flip(int) override {}
    void DrawImage(TPlatformImage&, float, float, int) override {}
    void DrawImageRect(TPlatformImage&, float, float, float, float, int) override {}
    void DrawRect(float, float, float, float) override {}
    void DrawLine(float, float, float, float, bool) override {}
    void DrawOval(float, float, float, float) override {}
    void Plot(float, float) override {}
    void DrawColoredQuad(const float*, const uint32_t*) override {}
    std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) override;

    int MouseX() const override { return mouseX_; }
    int MouseY() const override { return mouseY_; }
    void SetMouse(int x, int y) { mouseX_ = x, mouseY_ = y; }

    std::string GLString(TGLText) const override { return ""; }
    int GLInteger(unsigned, int preset) const override { return preset; }
    bool InitExtensions() override { return false; }

protected:
    int width_;
    int height_;
    float virtualWidth_ = 0;
    float virtualHeight_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
};

enum class TDrawKind { Cls, Flip, Image, ImageRect, Rect, Line, Oval, Plot, ColoredQuad, Grab };

struct TDrawCall {
    TDrawKind Kind;
    TDrawState State;                    // the state the call was made in
    const TPlatformImage* Image = nullptr;
    int Frame = 0;
    float X = 0, Y = 0, Width = 0, Height = 0;  // lines: (X, Y) to (Width, Height) as end point
    float Quad[8] = {};
    uint32_t Colors[4] = {};
};

class TRecordingGraphics : public TNullGraphics {
public:
    using TNullGraphics::TNullGraphics;

    void Cls() override { Record({TDrawKind::Cls, state_}); }
    void Flip(int) override { Record({TDrawKind::Flip, state_}); }
    void DrawImage(TPlatformImage& image, float x, float y, int frame) override;
    void DrawImageRect(TPlatformImage& image, float x, float y, float width, float height, int frame) override;
    void DrawRect(float x, float y, float width, float height) override;
    void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) override;
    void DrawOval(float x, float y, float width, float height) override;
    void Plot(float x, float y) override;
    void DrawColoredQuad(const float xy[8], const uint32_t colors[4]) override;
    std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) override;

    std::string GLString(TGLText which) const override;
    int GLInteger(unsigned name, int preset) const override;
    bool InitExtensions() override { return ++ExtensionInits, true; }

    std::vector<TDrawCall> Calls;
    // What grabs read from (window pixels); a grab outside it reads 0.
    std::shared_ptr<TPixmap> Screen;
    std::map<TGLText, std::string> GLTexts;
    std::map<unsigned, int> GLIntegers;
    int ExtensionInits = 0;

private:
    void Record(TDrawCall call) { Calls.push_back(std::move(call)); }
};
