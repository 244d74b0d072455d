// A client's HUD drawn through the real OpenGL device under a private Xvfb server, with the
// shipped HUD media: the score panel, the local player's panel and an open message box stand
// where the layout puts them, and the rest of the screen stays dark.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/pak_stream_factory.h"
#include "game/game_hud_media.h"
#include "game_test_support.h"
#include "platform/graphics/graphics_device.h"
#include "support/gl_window.h"
#include "support/x_server.h"

#include <filesystem>

namespace {

class HudGLTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        previous_ = std::filesystem::current_path();
        savedFolder_ = ProgramFolder();
        ProgramFolder() = DROVASK_CONTENT_DIR;
        std::filesystem::current_path(DROVASK_CONTENT_DIR);
        InstallPakStreamFactory();
        savedMedia_ = HudMedia();
        HudMedia() = THudMedia();
    }
    void TearDown() override
    {
        // The window closes before its X server ends.
        HudMedia() = savedMedia_;
        SetCurrentGraphics(nullptr);
        std::filesystem::current_path(previous_);
        ProgramFolder() = savedFolder_;
        GameTest::TearDown();
    }

    TDriverAllocations driverAllocations;
    TPrivateXServer server;
    std::optional<TScopedEnv> display;
    TScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};

private:
    std::filesystem::path previous_;
    std::string savedFolder_;
    THudMedia savedMedia_;
};

TEST_F(HudGLTest, ScorePanelLocalPanelAndMessageBoxStandWhereTheLayoutPutsThem)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start());
    display.emplace("DISPLAY", server.Display());
    TGraphicsSettings settings = TestWindowSettings(320, 240);
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    EmulateResolution(320, 240, 0);
    TGameState::LoadMedia();
    // The game names the fonts in the archive's letter case; loose files match exact case only.
    HudMedia().ScoreFont = LoadFont("pak::Bin\\Fonts\\HUD\\score.ini");
    HudMedia().GeneralFont = LoadFont("pak::Bin\\Fonts\\HUD\\general.ini");
    ASSERT_TRUE(HudMedia().ScoreFont);
    ASSERT_TRUE(HudMedia().MessageBoxBackground);

    auto local = Participant(0);
    BeLocal(local);
    GiveAvatar(local);
    CurrentNetwork().SyncStateReceived = 1;
    CurrentNetwork().LastReceiveTime = now_;
    state_->_score = 1234;
    state_->_currentObjective = TObjective::Create();
    state_->_currentObjective->Description = "Reach the goal";
    state_->OpenMessageBox("Hello there.", -1, nullptr);
    GameEngine->Delta = 1;
    for (int i = 0; i < 20; ++i) state_->UpdateMessageBox();
    ASSERT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_OPENED);

    TGraphicsDevice& device = CurrentGraphics();
    device.SetClsColor(0, 0, 0);
    SetBlend(ALPHABLEND);
    device.Cls();
    state_->RenderHUD();
    const auto frame = GrabPixmap(0, 0, 320, 240);
    ASSERT_TRUE(frame);
    if (const char* shot = std::getenv("HUD_GL_SHOT")) SavePixmapPNG(*frame, shot);

    EXPECT_GT(LitPixels(*frame, 110, 0, 210, 20), 0) << "the score panel at the top centre";
    EXPECT_GT(LitPixels(*frame, 110, 20, 210, 40), 0) << "the objective line under it";
    EXPECT_GT(LitPixels(*frame, 213, 211, 320, 240), 0) << "the local panel at the bottom right";
    const int boxLeft = 160 - 150, boxTop = 240 - 60 - 30;
    EXPECT_GT(LitPixels(*frame, boxLeft, boxTop, boxLeft + 300, boxTop + 60), 200) << "the open message box";
    EXPECT_EQ(LitPixels(*frame, 0, 50, 320, boxTop - 2), 0) << "nothing over the middle of the world";
    EXPECT_EQ(LitPixels(*frame, 0, 0, 80, 140), 0) << "nothing at the left above the box";
    device.Flip(0);
}

}  // namespace
