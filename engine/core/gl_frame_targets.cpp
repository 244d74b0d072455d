// The frame targets on OpenGL: rectangle textures (read in window pixels by the shaders'
// sampler2DRect) each attached to a frame buffer object.
#include "engine/core/frame_targets.h"

#include "platform/graphics/gl_graphics.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <array>

namespace {

// Owns three textures of one size, each paired by index with the frame buffer that draws into it.
// Index 0 to 2 therefore names both the place to draw (Bind) and the picture to read (BindTexture,
// Draw). The context generation is noted at construction, because the GL names mean nothing
// outside the context that made them.
class TGLFrameTargets : public TFrameTargets {
public:
    TGLFrameTargets(int width, int height) : width_(width), height_(height), generation_(GLContextGeneration()) {}
    // In a newer context the same numbers may name other objects, so deleting them there would
    // destroy somebody else's textures.
    ~TGLFrameTargets() override
    {
        // Gone with their context when that was torn down first.
        if (!glXGetCurrentContext() || generation_ != GLContextGeneration()) return;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(3, frameBuffers_.data());
        glDeleteTextures(3, textures_.data());
    }

    // Needs a current context. One incomplete frame buffer makes the whole set unusable, yet the
    // loop still sets up the rest, and the destructor frees them all.
    bool Create()
    {
        glGenTextures(3, textures_.data());
        glGenFramebuffersEXT(3, frameBuffers_.data());
        bool complete = true;
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_RECTANGLE_ARB, textures_[i]);
            // Nearest filtering returns one texel unblended, which suits shaders that read by
            // window pixel.
            glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // The null pointer reserves storage without uploading anything, so the contents are
            // undefined until something is drawn into the target.
            glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, frameBuffers_[i]);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                      textures_[i], 0);
            complete = complete && glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
        }
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return complete;
    }

    void Bind(int index) override
    {
        // An index outside 0 to 2 throws std::out_of_range here before GL is given a wrong name.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, frameBuffers_.at(index));
        // The viewport belongs to the context and not to the frame buffer, so it has to be set
        // with each change of target.
        glViewport(0, 0, width_, height_);
    }

    void Unbind() override
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, width_, height_);
    }

    void BindTexture(int index, int unit) override
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, textures_.at(index));
        // Later texture calls act on the active unit, so unit 0 is selected again for code that
        // expects it.
        glActiveTexture(GL_TEXTURE0);
    }

    void Draw(int index, float width, float height) override
    {
        // Rectangle textures are addressed in texels, not from 0 to 1: with an 800 x 600 target
        // the quad's top left corner reads (0, 600).
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        // Saves the enables, the colour and the texture state changed below; the matching pop
        // gives them back to the caller.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, textures_.at(index));
        glColor4f(1, 1, 1, 1);
        // The texture's rows run bottom-up, the projection's top-down.
        glBegin(GL_QUADS);
        glTexCoord2f(0, h);
        glVertex2f(0, 0);
        glTexCoord2f(w, h);
        glVertex2f(width, 0);
        glTexCoord2f(w, 0);
        glVertex2f(width, height);
        glTexCoord2f(0, 0);
        glVertex2f(0, height);
        glEnd();
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        glPopAttrib();
    }

private:
    int width_, height_;
    int generation_;
    std::array<GLuint, 3> textures_{};
    std::array<GLuint, 3> frameBuffers_{};
};

}  // namespace

std::unique_ptr<TFrameTargets> CreateFrameTargets(int width, int height)
{
    // The last test is on a function pointer that GLEW leaves null when the driver has no frame
    // buffer extension; calling it then would crash. A null result tells the engine to draw
    // without post-processing.
    if (width <= 0 || height <= 0 || !glXGetCurrentContext() || !glGenFramebuffersEXT) return nullptr;
    auto targets = std::make_unique<TGLFrameTargets>(width, height);
    // Returning here destroys the half-built object, and its destructor releases the GL objects
    // while the context is still current.
    if (!targets->Create()) return nullptr;
    return targets;
}
