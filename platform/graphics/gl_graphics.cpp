/*
 * Draws 2D images and shapes in OpenGL's immediate mode. Each drawing call first runs Prepare,
 * which brings blending, texturing, clipping and colour in line with the drawing state; images,
 * rectangles, lines and ovals then pass their points through Transform. Textures are made on
 * demand, kept in the image's own slots and stamped with a context generation, so one left from a
 * destroyed context is replaced instead of used. Callers count y from the top and GL from the
 * bottom, so clipping and grabbing flip it by the current target's height.
 */
#include "platform/graphics/gl_graphics.h"

#include "platform/graphics/gl_render_texture.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rises when a TGLGraphics is destroyed; a texture with an older number belongs to a context that
// is gone.
int contextGeneration = 1;

class TGLTexture : public TGpuTexture {
public:
    TGLTexture() : generation(contextGeneration) { glGenTextures(1, &id); }
    ~TGLTexture() override
    {
        // An image can keep its texture longer than the context lives. In a newer context the same
        // id may name another texture, so only the matching generation deletes it.
        if (generation == contextGeneration && glXGetCurrentContext()) glDeleteTextures(1, &id);
    }
    GLuint id = 0;
    int generation;
};

struct TCorner {
    float x, y;
};

// The drawing state's scale, rotation and origin applied to a point relative to (x, y).
TCorner Transform(const TDrawState& s, float localX, float localY, float x, float y)
{
    // The point is scaled, then rotated, then moved. Rotation is in degrees and, with y downwards,
    // clockwise: at 90 and scale 1, (1, 0) becomes (0, 1).
    float radians = s.Rotation * static_cast<float>(M_PI) / 180.0f;
    float c = std::cos(radians), sn = std::sin(radians);
    return {localX * c * s.ScaleX - localY * sn * s.ScaleY + x + s.OriginX,
            localX * sn * s.ScaleX + localY * c * s.ScaleY + y + s.OriginY};
}

void Color(uint32_t argb)
{
    // From the top byte down the word holds alpha, red, green and blue, and the casts keep the low
    // eight bits: 0x80FF0000 is red with alpha 128.
    glColor4ub(static_cast<GLubyte>(argb >> 16), static_cast<GLubyte>(argb >> 8), static_cast<GLubyte>(argb),
               static_cast<GLubyte>(argb >> 24));
}

}  // namespace

int GLContextGeneration() { return contextGeneration; }

TGLGraphics::TGLGraphics(std::shared_ptr<TGLSurface> surface) : surface_(std::move(surface)) { FitSurface(); }

void TGLGraphics::FitSurface()
{
    surface_->MakeCurrent();
    const int width = Width(), height = Height();
    SetViewport(0, 0, width, height);
    // While a render target is bound, the GL viewport stays the target's; SetRenderTarget sets the
    // window's when it returns to it.
    if (!target_) glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetVirtualResolution(static_cast<float>(width), static_cast<float>(height));
    // Each context keeps its own blend state.
    appliedBlend_ = -1;
}

TGLGraphics::~TGLGraphics()
{
    // Let go before the count rises, so a target destroyed here still sees its own context's
    // generation.
    target_.reset();
    ++contextGeneration;
}

bool TGLGraphics::InitExtensions()
{
    // Makes GLEW load entry points that the driver offers without listing their extension.
    // glewInit needs a current context.
    glewExperimental = GL_TRUE;
    return glewInit() == GLEW_OK;
}

void TGLGraphics::SetVirtualResolution(float width, float height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are given as height and 0, so y grows downwards from the top left corner.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int TGLGraphics::TargetHeight() const { return target_ ? target_->Height() : Height(); }

void TGLGraphics::SetRenderTarget(std::shared_ptr<TGLRenderTexture> target)
{
    // Null means the window. The projection and the state's clipping rectangle stay as they were,
    // so a target of another size needs them set separately.
    target_ = std::move(target);
    if (target_) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target_->FrameBuffer());
        glViewport(0, 0, target_->Width(), target_->Height());
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, Width(), Height());
    }
}

void TGLGraphics::ApplyBlend()
{
    // Code that changes blending or the alpha test elsewhere must reset appliedBlend_ to -1, or
    // this return keeps the wrong mode.
    if (state_.Blend == appliedBlend_) return;
    appliedBlend_ = state_.Blend;
    // Only MASKBLEND uses the alpha test, so it is switched off for every mode first.
    glDisable(GL_ALPHA_TEST);
    switch (state_.Blend) {
    case SOLIDBLEND: glDisable(GL_BLEND); break;
    case MASKBLEND:
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GEQUAL, 0.5f);
        break;
    case LIGHTBLEND:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case SHADEBLEND:
        glEnable(GL_BLEND);
        // Source times destination: 0.5 over 0.8 gives 0.4, and alpha plays no part.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    case MULTIPLYBLEND:
        glEnable(GL_BLEND);
        // Adds destination times (1 - alpha) to the product, so opaque pixels multiply as in
        // SHADEBLEND.
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    default:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void TGLGraphics::Prepare(bool textured)
{
    ApplyBlend();
    if (textured && state_.Texturing) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    glEnable(GL_SCISSOR_TEST);
    // On a target 600 high, a viewport at y 100 and 200 high starts at 600 - 100 - 200 = 300 from
    // the bottom.
    glScissor(state_.ViewportX, TargetHeight() - state_.ViewportY - state_.ViewportHeight, state_.ViewportWidth,
              state_.ViewportHeight);
    // Alpha is held to 0..1 so that it cannot wrap in the byte: 1.5 gives 255, and 0.5 gives 128.
    glColor4ub(static_cast<GLubyte>(state_.Red), static_cast<GLubyte>(state_.Green), static_cast<GLubyte>(state_.Blue),
               static_cast<GLubyte>(std::lround(std::fmin(std::fmax(state_.Alpha, 0.0f), 1.0f) * 255)));
}

void TGLGraphics::Cls()
{
    uint32_t c = state_.ClsColor;
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    // glClear obeys the scissor, so it goes off to clear the whole target; the next Prepare turns
    // it on again.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
}

void TGLGraphics::Flip(int sync)
{
    surface_->SwapBuffers(sync);
}

unsigned TGLGraphics::TextureOf(TPlatformImage& image, int frame)
{
    auto& slot = image.Texture(frame);
    // Null for an empty slot and for a texture of another class; both lead to a new one.
    auto* texture = dynamic_cast<TGLTexture*>(slot.get());
    bool fresh = !texture || texture->generation != contextGeneration;
    if (fresh) {
        // Drops the slot's hold on the old texture, whose destructor leaves GL alone if its
        // generation has passed.
        slot = std::make_shared<TGLTexture>();
        texture = static_cast<TGLTexture*>(slot.get());
    }
    glBindTexture(GL_TEXTURE_2D, texture->id);
    if (fresh || image.TextureStale(frame)) {
        auto pixmap = image.Frame(frame);
        GLint filter = (image.Flags() & FILTEREDIMAGE) ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // This format and type read each pixel as a 0xAARRGGBB word whatever the machine's byte
        // order.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixmap->Width(), pixmap->Height(), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, pixmap->Words());
        image.MarkTextureFresh(frame);
    }
    return texture->id;
}

void TGLGraphics::DrawFrame(TPlatformImage& image, int frame, float x, float y, float width, float height,
                            float handleX, float handleY)
{
    if (!image.Frame(frame) || image.Width() == 0 || image.Height() == 0) return;
    Prepare(true);
    // Called for its side effect: it leaves the frame's texture bound for the quad below.
    TextureOf(image, frame);
    // The handle is subtracted before scaling and rotation, so the frame turns about its handle,
    // which lands on (x, y) plus the origin.
    TCorner corners[4] = {Transform(state_, -handleX, -handleY, x, y),
                          Transform(state_, width - handleX, -handleY, x, y),
                          Transform(state_, width - handleX, height - handleY, x, y),
                          Transform(state_, -handleX, height - handleY, x, y)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(uv[i][0], uv[i][1]);
        glVertex2f(corners[i].x, corners[i].y);
    }
    glEnd();
}

void TGLGraphics::DrawImage(TPlatformImage& image, float x, float y, int frame)
{
    DrawFrame(image, frame, x, y, static_cast<float>(image.Width()), static_cast<float>(image.Height()), image.HandleX,
              image.HandleY);
}

void TGLGraphics::DrawImageRect(TPlatformImage& image, float x, float y, float width, float height, int frame)
{
    // The image's handle is given in frame pixels; stretched, it stretches with the frame.
    float hx = image.Width() ? image.HandleX * width / image.Width() : 0;
    // A handle at 8 in a frame 16 high, drawn 32 high, moves to 16. The test avoids a division by
    // zero.
    float hy = image.Height() ? image.HandleY * height / image.Height() : 0;
    DrawFrame(image, frame, x, y, width, height, hx, hy);
}

void TGLGraphics::DrawRect(float x, float y, float width, float height)
{
    Prepare(false);
    float hx = state_.HandleX, hy = state_.HandleY;
    TCorner corners[4] = {Transform(state_, -hx, -hy, x, y), Transform(state_, width - hx, -hy, x, y),
                          Transform(state_, width - hx, height - hy, x, y), Transform(state_, -hx, height - hy, x, y)};
    glBegin(GL_QUADS);
    for (auto& c : corners) glVertex2f(c.x, c.y);
    glEnd();
}

void TGLGraphics::DrawLine(float x1, float y1, float x2, float y2, bool lastPixel)
{
    Prepare(false);
    TCorner a = Transform(state_, x1 - state_.HandleX, y1 - state_.HandleY, 0, 0);
    TCorner b = Transform(state_, x2 - state_.HandleX, y2 - state_.HandleY, 0, 0);
    glBegin(GL_LINES);
    // The half moves the point from the pixel's corner to its centre, so rounding does not pick a
    // neighbour.
    glVertex2f(a.x + 0.5f, a.y + 0.5f);
    glVertex2f(b.x + 0.5f, b.y + 0.5f);
    glEnd();
    // GL leaves out a line's final pixel, so it is added as a point on request.
    if (lastPixel) {
        glBegin(GL_POINTS);
        glVertex2f(b.x + 0.5f, b.y + 0.5f);
        glEnd();
    }
}

void TGLGraphics::DrawOval(float x, float y, float width, float height)
{
    Prepare(false);
    float rx = width / 2, ry = height / 2;
    // Bigger ovals get more corners: radii 40 and 30 give 70, while small ones keep 12. The
    // state's scale is not counted.
    int segments = std::max(12, static_cast<int>(std::fabs(rx) + std::fabs(ry)));
    // An oval is convex, so the fan can start on its rim and needs no centre point.
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < segments; ++i) {
        float t = 2 * static_cast<float>(M_PI) * i / segments;
        TCorner c = Transform(state_, rx + rx * std::cos(t) - state_.HandleX, ry + ry * std::sin(t) - state_.HandleY, x, y);
        glVertex2f(c.x, c.y);
    }
    glEnd();
}

void TGLGraphics::Plot(float x, float y)
{
    Prepare(false);
    glBegin(GL_POINTS);
    // Only the origin applies here, not the handle, scale or rotation.
    glVertex2f(x + state_.OriginX + 0.5f, y + state_.OriginY + 0.5f);
    glEnd();
}

void TGLGraphics::DrawColoredQuad(const float xy[8], const uint32_t colors[4])
{
    Prepare(false);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        // Replaces the colour Prepare set. The corners are used as given, without origin, scale or
        // rotation.
        Color(colors[i]);
        glVertex2f(xy[2 * i], xy[2 * i + 1]);
    }
    glEnd();
}

std::shared_ptr<TPixmap> TGLGraphics::GrabPixmap(int x, int y, int width, int height)
{
    auto pixmap = TPixmap::Create(width, height);
    if (pixmap->Width() == 0 || pixmap->Height() == 0) return pixmap;
    std::vector<uint32_t> rows(static_cast<std::size_t>(pixmap->Width()) * pixmap->Height());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL_BACK names a window buffer and is an error while a framebuffer object is bound.
    if (!target_) glReadBuffer(GL_BACK);
    // The block's lowest row comes first, TargetHeight() - y - height rows above the bottom.
    glReadPixels(x, TargetHeight() - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // GL counts rows from the bottom.
    for (int row = 0; row < height; ++row)
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - row) * width, width,
                    pixmap->Words() + static_cast<std::size_t>(row) * width);
    return pixmap;
}

std::string TGLGraphics::GLString(TGLText which) const
{
    GLenum name = which == TGLText::Vendor ? GL_VENDOR
                  : which == TGLText::Renderer ? GL_RENDERER
                  : which == TGLText::Version ? GL_VERSION
                                              : GL_EXTENSIONS;
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int TGLGraphics::GLInteger(unsigned name, int preset) const
{
    GLint value = preset;
    glGetIntegerv(name, &value);
    // An unknown name leaves value at preset and raises an error. The loop clears it, along with
    // errors from earlier calls.
    while (glGetError() != GL_NO_ERROR) {
    }
    return value;
}
