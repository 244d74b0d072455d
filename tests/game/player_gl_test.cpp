// Players drawn on the shipped courtyard map through the real OpenGL device under a private Xvfb
// server: their legs, heads and shadows reach the screen where they stand.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "game/player_media.h"
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/pixmap.h"
#include "player_test_support.h"
#include "support/gl_window.h"
#include "support/x_server.h"
#include "world/camera.h"

namespace {

// Draws the same map twice, without and with two players, and compares the pixels read back from
// the window. The test is skipped where Xvfb is not installed. The server has to run and DISPLAY
// has to be set before the graphics are created, and the media can be read only after that.
// TearDown closes the window while the server is still running.
class PlayerGLTest : public PlayerTest {
protected:
    void TearDown() override
    {
        // The window closes before its X server ends.
        SetPlayerMedia(TPlayerMedia());
        SetCurrentGraphics(nullptr);
        ResetCamera();
        PlayerTest::TearDown();
    }

    // Pixels of the rectangle that differ between the two pictures.
    static int ChangedPixels(const TPixmap& a, const TPixmap& b, int x0, int y0, int x1, int y1)
    {
        // The mask leaves out the top byte and compares the three colour bytes, so a difference in
        // alpha alone does not count.
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((a.ReadPixel(x, y) & 0xFFFFFF) != (b.ReadPixel(x, y) & 0xFFFFFF)) ++changed;
        return changed;
    }

    TShippedContentFolder content_;
    TDriverAllocations driverAllocations_;
    TPrivateXServer server_;
    // Filled only once the server has a display name. Declared after server_, it is destroyed
    // first, so the variable is put back before the server goes.
    std::optional<TScopedEnv> display_;
    TScopedEnv software_{"LIBGL_ALWAYS_SOFTWARE", "1"};
};

TEST_F(PlayerGLTest, TwoPlayersAppearWhereTheyStandOnTheCourtyard)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start());
    display_.emplace("DISPLAY", server_.Display());
    TGraphicsSettings settings = TestWindowSettings(320, 240);
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    WorldServices().GameWidth = 320;
    WorldServices().GameHeight = 240;
    EmulateResolution(320, 240, 0);
    SetPlayerMedia(ReadPlayerMedia());
    LoadWeaponDefinitions();

    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\courtyard.map");
    CurrentNetwork().SetIsServer(0);
    TGraphicsDevice& device = CurrentGraphics();
    device.SetClsColor(0, 0, 0);
    SetBlend(ALPHABLEND);
    device.Cls();
    state_->_map->Render();
    // The map alone, drawn with the same settings, is the measure for both comparisons below.
    const auto empty = GrabPixmap(0, 0, 320, 240);
    ASSERT_TRUE(empty);

    for (int id = 0; id < 2; ++id) {
        auto player = GiveAvatar(Participant(id));
        player->LayerIndex = 1;
        player->X = 60.0f + 100.0f * static_cast<float>(id);
        player->Y = 60;
        player->Initialize();
        player->_spawnFrame = 100;  // the spawn effect is over
        player->ChangeWeapon(id == 0 ? "Pistol" : "Scattergun", 0);
        player->Update();
    }
    device.Cls();
    state_->_map->Render();
    const auto players = GrabPixmap(0, 0, 320, 240);
    ASSERT_TRUE(players);
    device.Flip(0);
    for (int id = 0; id < 2; ++id) {
        const int x = 60 + 100 * id;
        // The part of the picture where the body stands is 25 by 39 pixels, 975 in all, of which
        // more than 100 must have changed.
        EXPECT_GT(ChangedPixels(*empty, *players, x + 19, 60 + 19, x + 44, 60 + 58), 100) << "player " << id;
    }
    // The avatars' pictures start at y 60 and are 64 pixels high, so they end at 124, well above
    // this strip.
    EXPECT_EQ(ChangedPixels(*empty, *players, 0, 150, 320, 240), 0) << "nothing drawn away from them";
}

}  // namespace
