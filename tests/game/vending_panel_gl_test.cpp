// The vending panels drawn through the real OpenGL device under a private Xvfb server, with the
// shipped panel pictures at 320 x 240: the soda panel darkens the pips of the sodas the score
// does not cover, and the food panel's cursor wears the local participant's colour.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "game/objects/vending_machine.h"
#include "game/objects/vending_panels.h"
#include "game_test_support.h"
#include "platform/graphics/graphics_device.h"
#include "support/gl_window.h"
#include "support/x_server.h"
#include "world/objects/class_image.h"

namespace {

class VendingPanelGLTest : public GameTest {
protected:
    void TearDown() override
    {
        SetCurrentGraphics(nullptr);
        GameTest::TearDown();
    }
    // The panel fully open and drawn on a cleared screen.
    std::shared_ptr<TPixmap> Drawn(TInGameUI& panel)
    {
        // The machine's picture is what the panel zooms out of.
        panel.Open(0, 0, 0, 0, ClassImage("pak::Bin\\Graphics\\Objects\\Vending Machines\\Soda\\machine.ini"));
        panel.State = TInGameUI::STATE_OPENED;
        panel.StateChangeDelta = 1;
        TGraphicsDevice& device = CurrentGraphics();
        device.SetClsColor(0, 0, 0);
        SetBlend(ALPHABLEND);
        device.Cls();
        panel.Render();
        return GrabPixmap(0, 0, 320, 240);
    }
    static uint32_t Rgb(const TPixmap& pixmap, int x, int y) { return pixmap.ReadPixel(x, y) & 0xFFFFFF; }

    TShippedContentFolder content;
    TDriverAllocations driverAllocations;
    TPrivateXServer server;
    std::optional<TScopedEnv> display;
    TScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
};

TEST_F(VendingPanelGLTest, TheSodaPipsShowWhatTheScoreCoversAndTheCursorWearsTheClientsColour)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start());
    display.emplace("DISPLAY", server.Display());
    TGraphicsSettings settings = TestWindowSettings(320, 240);
    ASSERT_EQ(CreateGLGraphics(settings), 1);
    EmulateResolution(320, 240, 0);
    auto local = Participant(1);
    BeLocal(local);
    GiveAvatar(local);

    state_->_score = 1000;
    const auto sodaFrame = Drawn(*std::make_shared<TSodaVendingMachineUI>());
    ASSERT_TRUE(sodaFrame);
    EXPECT_EQ(Rgb(*sodaFrame, 157, 54), 0x50E650u) << "625 is covered: its pip stays lit";
    for (int y : {110, 166, 222}) EXPECT_EQ(Rgb(*sodaFrame, 157, y), 0x5A1414u) << "not covered: off at " << y;

    auto panel = std::make_shared<TFoodVendingMachineUI>();
    panel->VendingMachine = NewEntity<TFoodVendingMachine>();
    panel->Open(0, 0, 0, 0, nullptr);
    panel->State = TInGameUI::STATE_OPENED;
    panel->InternalUpdate();  // the cursor snaps to button "A"
    const auto foodFrame = Drawn(*panel);
    ASSERT_TRUE(foodFrame);
    EXPECT_EQ(Rgb(*foodFrame, 240, 200), 0x3C78E6u) << "participant 1's blue sleeve under the cursor";
    CurrentGraphics().Flip(0);
}

}  // namespace
