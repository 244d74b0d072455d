#pragma once
// The drawing layer over OpenGL 2.1 (fixed-function, loaded through GLEW). It draws into
// the current GL context: its surface's (the game window or a GUI canvas), or a render
// texture while one is bound. Frame textures are made from the images' pixmaps on first use;
// contexts that share their objects (the GUI canvases) share those textures too.
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/window.h"

#include <memory>

class TGLRenderTexture;

class TGLGraphics : public TGraphicsDevice {
public:
    // Draws into the surface's context (made current here).
    explicit TGLGraphics(std::shared_ptr<TGLSurface> surface);
    ~TGLGraphics() override;

    int Width() const override { return surface_->Width(); }
    int Height() const override { return surface_->Height(); }
    void SetVirtualResolution(float width, float height) override;

    void Cls() override;
    void Flip(int sync) override;
    void DrawImage(TPlatformImage& image, float x, float y, int frame) override;
    void DrawImageRect(TPlatformImage& image, float x, float y, float width, float height, int frame) override;
    void DrawRect(float x, float y, float width, float height) override;
    void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) override;
    void DrawOval(float x, float y, float width, float height) override;
    void Plot(float x, float y) override;
    void DrawColoredQuad(const float xy[8], const uint32_t colors[4]) override;
    std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) override;

    int MouseX() const override { return surface_->MouseX(); }
    int MouseY() const override { return surface_->MouseY(); }

    std::string GLString(TGLText which) const override;
    int GLInteger(unsigned name, int preset) const override;
    bool InitExtensions() override;

    // Directs drawing (and grabs) into a render texture; null returns to the window.
    void SetRenderTarget(std::shared_ptr<TGLRenderTexture> target);
    // Makes the surface's context current and fits viewport, clipping and projection to the
    // surface's present size (a canvas may have been resized since the last frame).
    void FitSurface();
    // The game window drawn into; null for another kind of surface.
    std::shared_ptr<TGLWindow> Window() const { return std::dynamic_pointer_cast<TGLWindow>(surface_); }

private:
    void Prepare(bool textured);
    void ApplyBlend();
    void DrawFrame(TPlatformImage& image, int frame, float x, float y, float width, float height, float handleX, float handleY);
    unsigned TextureOf(TPlatformImage& image, int frame);
    int TargetHeight() const;

    std::shared_ptr<TGLSurface> surface_;
    std::shared_ptr<TGLRenderTexture> target_;
    int appliedBlend_ = -1;
};

// Counts GL contexts torn down; a texture made under an older count is not freed by GL
// calls any more (its context is gone with it).
int GLContextGeneration();
