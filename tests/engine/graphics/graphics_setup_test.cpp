/*
 * Exercises graphics set-up and the hardware query against a recording device that stands in for a
 * real window. The set-up tests plant an opener with SetGraphicsOpener, call CreateGLGraphics and
 * then compare what the opener was asked for with the size globals. The hardware tests place texts
 * and integers in a device, make it current and call THardwareInfo::GetInfo, which fills static
 * fields. Since nearly all of this is global state, the tests rely on the fixture's reset before
 * and after each of them.
 */
#include "engine/graphics/hardware_info.h"
#include "engine/log.h"
#include "platform/stream.h"
#include "support/temp_dir.h"
#include "engine/graphics/graphics_test_support.h"

namespace {

using SetupTest = GraphicsTest;

TEST_F(SetupTest, BeforeAnyWindowTheSizeIsZero)
{
    EXPECT_EQ(GraphicsWidth(), 0);
    EXPECT_EQ(GraphicsHeight(), 0);
}

TEST_F(SetupTest, ServerGetsADeviceOfCanvasSizeWithoutVirtualResolution)
{
    TGraphicsSettings settings;
    settings.IsServer = 1;
    settings.Width = 640;
    settings.Height = 400;
    bool opened = false;
    // A call from the server path would set the flag and get null back, so the 640 x 400 device
    // has to come from somewhere other than the opener.
    SetGraphicsOpener([&](const TWindowSettings&) {
        opened = true;
        return nullptr;
    });
    EXPECT_EQ(CreateGLGraphics(settings), 1);
    EXPECT_FALSE(opened);
    // With no virtual resolution set, the reported size is the device's own.
    EXPECT_EQ(VirtualWidth, 0);
    EXPECT_EQ(GraphicsWidth(), 640);
    EXPECT_EQ(GraphicsHeight(), 400);
}

TEST_F(SetupTest, ClientOpensWindowAndSetsGameResolution)
{
    TGraphicsSettings settings;
    settings.Depth = 0;
    settings.Driver = "OpenGL";
    TWindowSettings asked;
    SetGraphicsOpener([&](const TWindowSettings& window) {
        asked = window;
        return std::make_shared<TRecordingGraphics>(window.Width, window.Height);
    });
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    // The test sets no size, so 800 x 600 comes from the defaults. The game is told 320 x 240,
    // because the reported size is the virtual one and not the window's.
    EXPECT_EQ(asked.Width, 800);
    EXPECT_EQ(asked.Height, 600);
    EXPECT_EQ(GraphicsWidth(), 320);
    EXPECT_EQ(GraphicsHeight(), 240);
    EXPECT_EQ(WindowWidth, 800);
    EXPECT_EQ(GraphicsDriverName, "opengl");
    EXPECT_EQ(GlewInitialised, 1);
}

TEST_F(SetupTest, FailedWindowIsRetriedOnceAt640x480Windowed)
{
    TGraphicsSettings settings;
    std::vector<TWindowSettings> asked;
    // The return type is spelled out because the two return statements have different types.
    SetGraphicsOpener([&](const TWindowSettings& window) -> std::shared_ptr<TGraphicsDevice> {
        asked.push_back(window);
        if (asked.size() == 1) return nullptr;
        return std::make_shared<TRecordingGraphics>(window.Width, window.Height);
    });
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Width, 640);
    EXPECT_EQ(asked[1].Depth, 0);
    // The fallback is written back into the caller's settings, so code that reads them afterwards
    // sees the size that was really opened.
    EXPECT_EQ(settings.Width, 640);
    EXPECT_EQ(settings.Height, 480);
    EXPECT_EQ(settings.Depth, 0);
}

TEST_F(SetupTest, BothWindowsFailingGivesZero)
{
    TGraphicsSettings settings;
    SetGraphicsOpener([](const TWindowSettings&) { return nullptr; });
    EXPECT_EQ(CreateGLGraphics(settings), 0);
    // An opener may fail by throwing as well as by returning null; the exception must end inside
    // CreateGLGraphics and become the same 0.
    SetGraphicsOpener([](const TWindowSettings&) -> std::shared_ptr<TGraphicsDevice> { throw std::runtime_error("x"); });
    EXPECT_EQ(CreateGLGraphics(settings), 0);
}

TEST_F(SetupTest, KeepSizeChangesProjectionButNotReportedSize)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    // With 1 as the last argument the projection becomes 128 wide while 320 is still reported.
    // Window passed 0 there, which is how 320 became the reported size.
    EmulateResolution(128, 96, 1);
    EXPECT_EQ(GraphicsWidth(), 320);
    EXPECT_EQ(device.VirtualWidth(), 128);
}

TEST_F(SetupTest, MouseIsInVirtualPixelsOnlyWhileAnEngineExists)
{
    TRecordingGraphics& device = Window(800, 600, 320, 240);
    device.SetMouse(799, 599);
    EXPECT_EQ(MouseX(), 799);
    GraphicsEngineExists = 1;
    // Scaled by virtual size over window size and cut to whole pixels: 799 * 320 / 800 = 319.6
    // gives 319, and 599 * 240 / 600 = 239.6 gives 239.
    EXPECT_EQ(MouseX(), 319);
    EXPECT_EQ(MouseY(), 239);
}

TEST_F(SetupTest, CheckGraphicsDriverTakesConfiguredNameOnce)
{
    device = std::make_shared<TRecordingGraphics>(10, 10);
    SetCurrentGraphics(device);
    ConfiguredGraphicsDriver = "opengl";
    CheckGraphicsDriver();
    // The second call must leave everything alone; the count of 1 shows that the extensions were
    // not initialised again.
    CheckGraphicsDriver();
    EXPECT_EQ(GraphicsDriverName, "opengl");
    EXPECT_EQ(device->ExtensionInits, 1);
}

struct VersionCase {
    const char* text;
    int major, minor;
    float number;
};

TEST_F(SetupTest, HardwareInfoReadsVersionNumbers)
{
    // Only the leading number counts: "2.1.2 NVIDIA 310.44" gives 2, 1 and 2.1. A missing minor
    // part reads as 0, and an empty text gives zeros throughout.
    const VersionCase cases[] = {{"2.1.2 NVIDIA 310.44", 2, 1, 2.1f}, {"3.0 Mesa 9.0", 3, 0, 3.0f}, {"", 0, 0, 0.0f},
                                 {"4", 4, 0, 4.0f}};
    device = std::make_shared<TRecordingGraphics>(10, 10);
    SetCurrentGraphics(device);
    for (const auto& c : cases) {
        device->GLTexts[TGLText::Version] = c.text;
        // The fields are static, so the empty text, coming after "3.0", also shows that old values
        // are overwritten.
        THardwareInfo::GetInfo();
        EXPECT_EQ(THardwareInfo::GLVersionMajor, c.major) << c.text;
        EXPECT_EQ(THardwareInfo::GLVersionMinor, c.minor) << c.text;
        EXPECT_FLOAT_EQ(THardwareInfo::GLVersionNumber, c.number) << c.text;
    }
}

TEST_F(SetupTest, HardwareInfoExtensionFlags)
{
    device = std::make_shared<TRecordingGraphics>(10, 10);
    SetCurrentGraphics(device);
    // No fragment shader extension is listed, which is what keeps ShaderObjects at 0 although the
    // other two names are there.
    device->GLTexts[TGLText::Extensions] = "GL_EXT_framebuffer_object GL_ARB_shader_objects GL_ARB_vertex_shader ";
    device->GLIntegers[0x0D33] = 4096;
    THardwareInfo::GetInfo();
    EXPECT_EQ(THardwareInfo::FramebufferObject, 1);
    EXPECT_EQ(THardwareInfo::VertexShader, 1);
    // Shader objects need both shader kinds.
    EXPECT_EQ(THardwareInfo::ShaderObjects, 0);
    EXPECT_EQ(THardwareInfo::MaxTextureSize, 4096);
    // Flags are worked out afresh on each call, so FramebufferObject has to fall back to 0. The
    // single name has no blank after it and is still found.
    device->GLTexts[TGLText::Extensions] = "GL_ARB_multitexture";
    THardwareInfo::GetInfo();
    EXPECT_EQ(THardwareInfo::FramebufferObject, 0);
    EXPECT_EQ(THardwareInfo::Multitexture, 1);
}

TEST_F(SetupTest, DisplayInfoLogsEachExtensionFollowedByABlank)
{
    TTempDir dir;
    device = std::make_shared<TRecordingGraphics>(10, 10);
    SetCurrentGraphics(device);
    device->GLTexts[TGLText::Vendor] = "Acme";
    // A name is logged once the blank after it is reached; GL_three ends the text without one and
    // so does not appear in the log.
    device->GLTexts[TGLText::Extensions] = "GL_one GL_two GL_three";
    device->GLIntegers[0x0D33] = 2048;
    THardwareInfo::GetInfo();
    InitializeLog("hardware.log");
    THardwareInfo::DisplayInfo();
    // The log is closed before it is read back, so that its lines are in the file.
    DeinitializeLog();
    std::string log = LoadText("hardware.log");
    EXPECT_NE(log.find("Vendor:         Acme\r\n"), std::string::npos);
    EXPECT_NE(log.find("Max Texture Size:  2048\r\n"), std::string::npos);
    EXPECT_NE(log.find("OpenGL Extensions:\r\nGL_one\r\nGL_two\r\n"), std::string::npos);
    EXPECT_EQ(log.find("GL_three"), std::string::npos);
}

}  // namespace
