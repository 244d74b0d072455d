// Image and font natives against the recording drawing device.
#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "natives_io_test_support.h"
#include "platform/graphics/null_graphics.h"
#include "platform/graphics/pixmap.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_library_services.h"

namespace {

// Runs the image and font natives against a recording graphics device, so a draw is checked by the
// calls it leaves in device->Calls. The fixture sets up a 640 x 480 window with a 320 x 240
// emulated resolution and saves a small strip.png for the loaders. GlyphImage and GlyphFont build
// a font in memory, which tests hand to scripts through the ScoreFont service or TConsole::_font.
// The device, window size, driver name and services are global, so TearDown resets them.
std::shared_ptr<TImage> GlyphImage(int width, int height)
{
    auto image = std::make_shared<TImage>();
    image->_image = TPlatformImage::Create(width, height, 255, 0);
    image->Width = width;
    image->Height = height;
    image->FrameCount = 255;
    image->SyncAnimationList();
    return image;
}

// Glyphs 8 x 10 with an advance of 6.
std::shared_ptr<TBitmapFont> GlyphFont()
{
    auto font = std::make_shared<TBitmapFont>();
    // All four styles share one image, so bold text is drawn with the same glyphs as plain text.
    font->Image = font->BoldImage = font->ItalicImage = font->BoldItalicImage = GlyphImage(8, 10);
    // A glyph's index is its character code minus one: 'a' is 97 and uses index 96, the frame
    // FontsAndText expects. The loop covers codes 33 to 126, so the space gets no width here.
    for (int c = 33; c < 127; ++c) font->SetGlyphWidth(c - 1, 6);
    return font;
}

class NativesDrawingTest : public NativesIoTest {
protected:
    void SetUp() override
    {
        NativesIoTest::SetUp();
        RegisterDrawingNatives();
        device = std::make_shared<TRecordingGraphics>(640, 480);
        SetCurrentGraphics(device);
        WindowWidth = 640;
        WindowHeight = 480;
        GraphicsDriverName = "opengl";
        // From here on scripts see 320 x 240 instead of the window size, as FontsAndText checks.
        EmulateResolution(320, 240, 0);

        // At 16 x 16 a frame, the strip holds four frames, 0 to 3.
        TPixmap strip(64, 16);
        ASSERT_TRUE(SavePixmapPNG(strip, "strip.png"));
    }
    void TearDown() override
    {
        // Also drops a ScoreFont function set by a test, together with the font it holds.
        NativeLibraryServices() = {};
        SetCurrentGraphics(nullptr);
        VirtualWidth = VirtualHeight = WindowWidth = WindowHeight = 0;
        GraphicsDriverName.clear();
        NativesIoTest::TearDown();
    }

    // Calls the script's test function with one object argument.
    std::string CallWith(TScriptThread& thread, std::shared_ptr<TObject> object)
    {
        // The parameter has to be passed before the call. An error is returned in place of the
        // value, so a failed call shows its message in the comparison.
        thread.PassParameterObject(std::move(object));
        const std::string error = Call(thread, "test");
        return error.empty() ? thread.GetReturnValueString() : error;
    }

    std::shared_ptr<TRecordingGraphics> device;
};

TEST_F(NativesDrawingTest, DrawImageDrawsTheFrameAsTheImageItselfWould)
{
    auto thread = Load("var image;\n"
                       "function test() { image = LoadAnimImage(\"strip.png\", 16, 16, 0, 0);\n"
                       "  DrawImage(image, 10, 20.7, 3); return ImageWidth(image) + \",\" + ImageHeight(image); }\n");
    ASSERT_TRUE(thread);
    ASSERT_EQ(Call(*thread, "test"), "");
    EXPECT_EQ(thread->GetReturnValueString(), "16,16");
    auto image = std::dynamic_pointer_cast<TImage>(thread->GetVariableObject("image"));
    ASSERT_TRUE(image);
    ASSERT_EQ(device->Calls.size(), 1u);
    // A copy, because clearing Calls below would leave a reference dangling.
    const TDrawCall drawn = device->Calls[0];
    device->Calls.clear();
    // The script passed 20.7, and the match with 20 shows that the native truncates its
    // coordinates.
    image->Draw(10.0f, 20.0f, 3);
    ASSERT_EQ(device->Calls.size(), 1u);
    EXPECT_EQ(drawn.Image, device->Calls[0].Image);
    EXPECT_EQ(drawn.Frame, device->Calls[0].Frame);
    EXPECT_EQ(drawn.X, device->Calls[0].X);
    EXPECT_EQ(drawn.Y, device->Calls[0].Y);
}

TEST_F(NativesDrawingTest, LoadersGiveNullForMissingFilesAndRefuseEscapingPaths)
{
    EXPECT_EQ(Run("if (LoadImage(\"strip.png\")) return 1; return 0;"), "1");
    EXPECT_EQ(Run("if (LoadImage(\"missing.png\")) return 1; return 0;"), "0");
    for (const char* call : {"LoadImage(\"../strip.png\")", "LoadImage(\"/tmp/strip.png\")",
                             "LoadAnimImage(\"http::localhost/a.png\", 1, 1, 0, 0)"})
        EXPECT_PRED2(Mentions, Run(std::string("return ") + call + ";"), "is not allowed") << call;
}

TEST_F(NativesDrawingTest, FontsAndText)
{
    EXPECT_EQ(Run("return GraphicsWidth() + \"x\" + GraphicsHeight();"), "320x240");
    // No ScoreFont service is set yet, so the native gives null.
    EXPECT_EQ(Run("if (GetScoreFont()) return 1; return 0;"), "0");

    auto font = GlyphFont();
    NativeLibraryServices().ScoreFont = [font] { return font; };
    auto thread = Load("function test() { var f = GetScoreFont(); DrawText(\"[b]ab\", 5, 7, f);\n"
                       "  return TextWidth(\"[b]ab[/b]\", f) + \",\" + TextHeight(\"ab\", f); }\n");
    ASSERT_TRUE(thread);
    ASSERT_EQ(Call(*thread, "test"), "");
    // Two glyphs with an advance of 6 make 12, and the glyph height makes 10.
    EXPECT_EQ(thread->GetReturnValueString(), "12,10");  // tags take no room
    // Only 'a' and 'b' are drawn; the tag leaves no draw call.
    ASSERT_EQ(device->Calls.size(), 2u);
    EXPECT_EQ(device->Calls[0].Frame, 'a' - 1);
    EXPECT_EQ(device->Calls[0].X, 5.0f);
    EXPECT_EQ(device->Calls[0].Y, 7.0f);

    const auto saved = TConsole::_font;
    TConsole::_font = font;
    // The script compares the console font with its parameter, so this passes only if the native
    // gives back the font set above.
    auto console = Load("function test(f) { if (GetConsoleFont() == f) return 1; return 0; }");
    ASSERT_TRUE(console);
    EXPECT_EQ(CallWith(*console, font), "1");
    TConsole::_font = saved;
}

TEST_F(NativesDrawingTest, MissingObjectsAreNullParameterErrors)
{
    // The index counts arguments from zero. A plain number, or an object of the wrong type such as
    // an image where a font belongs, is reported just like null.
    const std::pair<const char*, const char*> cases[] = {
        {"DrawImage(0, 1, 2, 3);", "(index 0)"},
        {"return ImageWidth(GetScoreFont());", "(index 0)"},
        {"return TextWidth(\"a\", 5);", "(index 1)"},
        {"return TextHeight(\"a\", LoadImage(\"strip.png\"));", "(index 1)"},
        {"DrawText(\"a\", 1, 2, 0);", "(index 3)"},
    };
    for (const auto& [body, index] : cases) {
        const std::string error = Run(body);
        EXPECT_PRED2(Mentions, error, std::string("Function was called with a null parameter ") + index) << body;
    }
}

}  // namespace
