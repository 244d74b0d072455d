// Draws the courtyard map from content/ through the real OpenGL device under a private Xvfb
// server, by day and at night with one light, and checks the pixels read back.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "platform/graphics/graphics_device.h"
#include "support/gl_window.h"
#include "support/x_server.h"
#include "world/camera.h"
#include "world/map.h"
#include "world_test_support.h"

#include <filesystem>

namespace {

// Lights a 64 x 64 square at the world's top-left.
class TSquareLight : public TEntity {
public:
    void RenderLighting() override
    {
        TGraphicsDevice& device = CurrentGraphics();
        device.SetColor(255, 255, 255);
        device.DrawRect(0, 0, 64, 64);
    }
};

class MapGLTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterIniClasses();
        RegisterGraphicsClasses();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(
            std::filesystem::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "content");
        InstallPakStreamFactory();
        ResetCamera();
    }
    void TearDown() override
    {
        // The window closes before its X server ends.
        map.reset();
        SetCurrentGraphics(nullptr);
        ResetCamera();
        std::filesystem::current_path(previous_);
        WorldTest::TearDown();
    }

    TDriverAllocations driverAllocations;
    TPrivateXServer server;
    std::optional<TScopedEnv> display;
    TScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    std::shared_ptr<TMap> map;

private:
    std::filesystem::path previous_;
};

TEST_F(MapGLTest, TheCourtyardDrawsByDayAndIsDarkAtNightOutsideTheLight)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start());
    display.emplace("DISPLAY", server.Display());
    TGraphicsSettings settings = TestWindowSettings(320, 240);
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    WorldServices().GameWidth = 320;
    WorldServices().GameHeight = 240;
    EmulateResolution(320, 240, 0);

    map = std::make_shared<TMap>();
    ASSERT_EQ(map->Load("pak::Bin\\Maps\\courtyard.map"), 1);
    // The map's own objects (a light among them) stay out of this picture.
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    TGraphicsDevice& device = CurrentGraphics();
    device.SetClsColor(0, 0, 0);
    SetBlend(ALPHABLEND);

    device.Cls();
    map->Render();
    auto day = GrabPixmap(0, 0, 320, 240);
    ASSERT_TRUE(day);
    EXPECT_GT(LitPixels(*day, 64, 64, 320, 240), 0) << "the map's tiles reach the screen";
    EXPECT_GT(LitPixels(*day, 0, 0, 64, 64), 0);

    NewEntity<TSquareLight>();
    map->GenerateLighting();
    map->Render();
    map->RenderLighting();
    auto night = GrabPixmap(0, 0, 320, 240);
    ASSERT_TRUE(night);
    EXPECT_EQ(LitPixels(*night, 64, 64, 320, 240), 0) << "outside the light all is dark";
    EXPECT_EQ(LitPixels(*night, 0, 0, 64, 64), LitPixels(*day, 0, 0, 64, 64)) << "inside it the day's picture";
    device.Flip(0);
}

}  // namespace
