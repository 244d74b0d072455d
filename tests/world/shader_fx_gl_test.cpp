// The shader effects through the real frame pipeline (a private Xvfb server and Mesa's
// software OpenGL): two post-process effects applied in list order, pixels read back.
#include "engine/core/frame_targets.h"
#include "engine/core/gl_shader_program.h"
#include "engine/core/post_process_pass.h"
#include "engine/core/shader.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/pak_stream_factory.h"
#include "engine/sound/background_music.h"
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/pixmap.h"
#include "support/gl_window.h"
#include "support/temp_dir.h"
#include "support/x_server.h"
#include "world/shader_fx/low_health_shader.h"
#include "world/shader_fx/post_process_effects.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world/shader_fx/shader_fx_services.h"
#include "world_test_support.h"

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class ShaderFxGLTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterShaderEffectClasses();
        ShaderEffectServices() = TShaderEffectServices();
        // The effects name their shaders in the case the game's archive ignores; loose
        // files must match it.
        const fs::path content = fs::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "content";
        fs::create_directories("bin/shaders");
        fs::copy_file(content / "Bin/Shaders/vert.glsl", "bin/shaders/vert.glsl");
        fs::create_directories("Bin/shaders/Postprocess");
        for (const char* name : {"lowhealth.glsl", "bloom.glsl"})
            fs::copy_file(content / "Bin/Shaders/Postprocess" / name, fs::path("Bin/shaders/Postprocess") / name);
        InstallPakStreamFactory();
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        targets.reset();
        ShaderEntityList().clear();
        ShaderCache().clear();
        VertexShaderSource.clear();
        ShadersEnabled = 0;
        SetShaderProgramFactory(nullptr);
        BGMEffectScale = 1;
        // The window closes before its X server ends.
        SetCurrentGraphics(nullptr);
    }

    // Fills the world image with one colour and the normal map with its flat grey, runs the
    // effects and shows the result; returns the pixel in the middle of the window.
    uint32_t ComposeCentre(uint32_t rgb)
    {
        TGraphicsDevice& device = CurrentGraphics();
        targets->Bind(0);
        device.SetClsColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        device.Cls();
        targets->Bind(2);
        device.SetClsColor(128, 128, 128);
        device.Cls();
        const int result = ApplyShaderEntities(*targets, 320, 240);
        targets->Draw(result, 320, 240);
        auto grab = device.GrabPixmap(160, 120, 1, 1);
        return grab ? grab->ReadPixel(0, 0) & 0xFFFFFF : 0;
    }

    TDriverAllocations driverAllocations;
    TTempDir folder;
    TPrivateXServer server;
    std::optional<TScopedEnv> display;
    TScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    std::unique_ptr<TFrameTargets> targets;
};

void ExpectColour(uint32_t actual, int red, int green, int blue, const char* what)
{
    const int r = (actual >> 16) & 255, g = (actual >> 8) & 255, b = actual & 255;
    EXPECT_NEAR(r, red, 3) << what;
    EXPECT_NEAR(g, green, 3) << what;
    EXPECT_NEAR(b, blue, 3) << what;
}

TEST_F(ShaderFxGLTest, LowHealthAndBloomApplyInListOrder)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start());
    display.emplace("DISPLAY", server.Display());
    TGraphicsSettings settings = TestWindowSettings(320, 240);
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    EmulateResolution(320, 240, 0);
    targets = CreateFrameTargets(320, 240);
    if (!targets) GTEST_SKIP() << "no frame buffers here";
    UseGLShaderPrograms();
    ShadersEnabled = 1;

    // No avatar: the low-health effect stays at full strength, without a red flash.
    auto lowHealth = NewShaderEntity<TLowHealthShaderEntity>();
    auto bloom = NewShaderEntity<TBloomShaderEntity>();
    ASSERT_NE(lowHealth->Shader, nullptr);
    ASSERT_NE(lowHealth->Shader->_shader, nullptr) << "lowhealth.glsl compiles";
    ASSERT_NE(bloom->Shader->_shader, nullptr) << "bloom.glsl compiles";

    // (255, 200, 40) drained 80 % towards its grey, then its part above 0.6 added as glow.
    ExpectColour(ComposeCentre(0xFFC828), 255, 244, 180, "low health, then bloom");

    // The other way round the glow is drained too.
    ShaderEntityList() = {bloom, lowHealth};
    ExpectColour(ComposeCentre(0xFFC828), 232, 230, 188, "bloom, then low health");

    lowHealth->Dispose();
    ExpectColour(ComposeCentre(0x204060), 32, 64, 96, "dark colours do not bloom");
    CurrentGraphics().Flip(0);
}

}  // namespace
