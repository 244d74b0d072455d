// Draws through the real OpenGL device into a frame buffer under a private Xvfb server with
// Mesa's software renderer, and checks the pixels read back.
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_test_support.h"
#include "engine/graphics/hardware_info.h"
#include "engine/graphics/image.h"
#include "platform/graphics/gl_graphics.h"
#include "platform/graphics/gl_render_texture.h"
#include "support/gl_window.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

namespace {

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

class GLSmokeTest : public GraphicsTest {
protected:
    // The window closes before its X server ends, whichever way the test leaves.
    ~GLSmokeTest() override { SetCurrentGraphics(nullptr); }

    TDriverAllocations driverAllocations;
    TPrivateXServer server;
    std::optional<TScopedEnv> display;
    TScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
};

TEST_F(GLSmokeTest, ImageAndTaggedTextReachTheFrameBuffer)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start());
    display.emplace("DISPLAY", server.Display());

    TGraphicsSettings settings = TestWindowSettings(160, 120);
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    auto* gl = dynamic_cast<TGLGraphics*>(CurrentGraphicsDevice().get());
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(GraphicsWidth(), 160);
    THardwareInfo::GetInfo();
    EXPECT_GE(THardwareInfo::GLVersionMajor, 2);

    TTempDir dir;
    TPixmap red(8, 8);
    red.Clear(0xFFFF0000);
    red.WritePixel(0, 0, 0xFFFF00FF);  // the mask colour: transparent once loaded
    ASSERT_TRUE(SavePixmapPNG(red, "red.png"));
    auto image = LoadImage((dir.Path() / "red.png").string(), -1);
    ASSERT_TRUE(image);

    TBitmapFont font;
    font.Image = TImage::Load(std::string(DROVASK_TEST_DATA_DIR) + "/../../../content/Bin/Fonts/general_normal.png", 8, 11, 0, 0, -1);
    ASSERT_TRUE(font.Image);
    for (int i = 0; i < 255; ++i) font.SetGlyphWidth(i, 7);

    auto target = TGLRenderTexture::Create(320, 240);
    ASSERT_TRUE(target);
    gl->SetRenderTarget(target);
    EmulateResolution(160, 120, 0);
    gl->SetClsColor(0, 0, 0);
    gl->Cls();
    SetBlend(ALPHABLEND);
    gl->SetColor(255, 255, 255);
    DrawImage(*image, 10, 10, 0);
    DrawText("[c=0,255,0]H", 60, 10, font, 1);
    gl->DrawRect(0, 0, 2, 2);
    auto pixels = target->ReadPixels();
    gl->SetRenderTarget(nullptr);

    // Virtual pixels are 2 x 2 window pixels: the image covers window (20..35, 20..35).
    EXPECT_EQ(Rgb(pixels->ReadPixel(5, 5)), 0x000000u);
    EXPECT_EQ(Rgb(pixels->ReadPixel(24, 24)), 0xFF0000u);
    EXPECT_EQ(Rgb(pixels->ReadPixel(35, 35)), 0xFF0000u);
    EXPECT_EQ(Rgb(pixels->ReadPixel(20, 20)), 0x000000u);  // masked corner
    EXPECT_EQ(Rgb(pixels->ReadPixel(37, 24)), 0x000000u);
    // The H's left stem: glyph column 0, rows 1-7 of the frame.
    EXPECT_EQ(Rgb(pixels->ReadPixel(120, 24)), 0x00FF00u);
    EXPECT_EQ(Rgb(pixels->ReadPixel(122, 30)), 0x000000u);  // between the stems
    EXPECT_EQ(Rgb(pixels->ReadPixel(1, 1)), 0x00FF00u);      // the colour left set by the tag

    // The window's own back buffer works too.
    gl->SetClsColor(0, 0, 255);
    gl->Cls();
    auto grabbed = GrabPixmap(0, 0, 160, 120);
    ASSERT_EQ(grabbed->Width(), 160);
    EXPECT_EQ(Rgb(grabbed->ReadPixel(80, 60)), 0x0000FFu);
    gl->Flip(0);

}

}  // namespace
