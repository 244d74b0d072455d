#pragma once
// A texture that can be drawn into through a frame buffer object: the off-screen target of
// the 2D GL rendering kit (light maps, post-processing, tests that read pixels back).
#include "platform/graphics/pixmap.h"
#include "platform/object.h"

#include <memory>

class TGLRenderTexture : public TObject {
public:
    // Needs a current GL context with frame buffer objects; null without.
    static std::shared_ptr<TGLRenderTexture> Create(int width, int height);
    ~TGLRenderTexture() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Texture() const { return texture_; }
    unsigned FrameBuffer() const { return frameBuffer_; }
    // The texture's pixels, top row first.
    std::shared_ptr<TPixmap> ReadPixels() const;

private:
    int width_ = 0;
    int height_ = 0;
    unsigned texture_ = 0;
    unsigned frameBuffer_ = 0;
    int generation_ = 0;
};
