/*
 * Builds an off-screen colour target (a texture attached to a frame buffer object), copies its
 * pixels back into a pixmap and releases both GL objects. Each of these steps works on whichever
 * GL context is current. The context generation stored at creation decides later whether the GL
 * names may still be deleted.
 */
#include "platform/graphics/gl_render_texture.h"

#include "platform/graphics/gl_graphics.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <vector>

std::shared_ptr<TGLRenderTexture> TGLRenderTexture::Create(int width, int height)
{
    // GLEW keeps this function as a pointer that stays null until the extension is loaded, so it
    // is tested before any call.
    if (width <= 0 || height <= 0 || !glXGetCurrentContext() || !glGenFramebuffersEXT) return nullptr;
    auto target = std::make_shared<TGLRenderTexture>();
    target->width_ = width;
    target->height_ = height;
    target->generation_ = GLContextGeneration();
    glGenTextures(1, &target->texture_);
    glBindTexture(GL_TEXTURE_2D, target->texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glGenFramebuffersEXT(1, &target->frameBuffer_);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->frameBuffer_);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target->texture_, 0);
    bool complete = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // When incomplete, the last reference goes here and the destructor deletes both names.
    return complete ? target : nullptr;
}

TGLRenderTexture::~TGLRenderTexture()
{
    // After a context teardown the same numbers could name other objects in a newer context.
    if (generation_ != GLContextGeneration() || !glXGetCurrentContext()) return;
    if (frameBuffer_) glDeleteFramebuffersEXT(1, &frameBuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

std::shared_ptr<TPixmap> TGLRenderTexture::ReadPixels() const
{
    auto pixmap = TPixmap::Create(width_, height_);
    std::vector<uint32_t> rows(static_cast<std::size_t>(width_) * height_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // GL returns the bottom row first: with height 4, pixmap row 0 comes from buffer row 3.
    for (int row = 0; row < height_; ++row)
        for (int col = 0; col < width_; ++col)
            pixmap->WritePixel(col, row, rows[static_cast<std::size_t>(height_ - 1 - row) * width_ + col]);
    return pixmap;
}
