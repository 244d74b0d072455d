// The in-game panel: its zoom in and out, when its content and texture draw, and when the
// open panel is released.
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "game/in_game_ui.h"
#include "game_test_support.h"
#include "platform/graphics/null_graphics.h"

#include <cmath>

namespace {

// Replaces the two hooks of TInGameUI with counters, so a test can tell in which updates and
// renders the base calls them without any real content or input handling.
class TCountingPanel : public TInGameUI {
public:
    int Draws = 0, InputUpdates = 0;
    void InternalDraw() override { ++Draws; }
    void InternalUpdate() override { ++InputUpdates; }
};

class InGameUITest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Drawing goes to a recorder that keeps its calls in Calls. It has to be current before a
        // panel renders, since the tests judge a render by what was recorded.
        graphics_ = std::make_shared<TRecordingGraphics>(640, 480);
        SetCurrentGraphics(graphics_);
        texture_ = std::make_shared<TImage>();
        texture_->_image = TPlatformImage::Create(32, 16, 1, 0);
        texture_->Width = 32, texture_->Height = 16, texture_->FrameCount = 1;
    }
    void TearDown() override
    {
        // OpenInGameUI holds a shared reference beyond the end of a test. Resetting it keeps the
        // panel out of the next test, and does so while the graphics are still set.
        OpenInGameUI.reset();
        SetCurrentGraphics(nullptr);
        GameTest::TearDown();
    }
    int TexturesDrawn() const
    {
        int count = 0;
        for (const auto& call : graphics_->Calls) count += call.Kind == TDrawKind::Image ? 1 : 0;
        return count;
    }

    std::shared_ptr<TRecordingGraphics> graphics_;
    std::shared_ptr<TImage> texture_;
};

TEST_F(InGameUITest, OpeningTakesSeventeenUpdatesAndInputRunsOnlyWhenOpen)
{
    auto panel = std::make_shared<TCountingPanel>();
    panel->Open(100, 50, 32, 16, texture_);
    EXPECT_EQ(OpenInGameUI, panel);
    // Sixteen updates leave the panel opening. The seventeenth changes the state, which the checks
    // after the loop look at on its own.
    for (int update = 1; update <= 16; ++update) {
        panel->Update(1.0f);
        EXPECT_EQ(panel->State, TInGameUI::STATE_OPENING) << update;
    }
    panel->Update(1.0f);
    EXPECT_EQ(panel->State, TInGameUI::STATE_OPENED);
    EXPECT_FLOAT_EQ(panel->StateChangeDelta, 1.0f);
    // The update that completes the opening does not handle input yet. The first InternalUpdate
    // comes with update 18.
    EXPECT_EQ(panel->InputUpdates, 0);
    panel->Update(1.0f);
    EXPECT_EQ(panel->InputUpdates, 1);

    // Wired into the in-game state: the panel is open for the player and the escape key.
    EXPECT_TRUE(InGameMenuServices().InGameUIOpen());
    InGameMenuServices().CloseInGameUI();
    // Closing through the services starts the zoom out. The panel is not closed at once and needs
    // further updates.
    EXPECT_EQ(panel->State, TInGameUI::STATE_CLOSING);
}

TEST_F(InGameUITest, ClosingWhileOpeningShrinksFromFullSizeAndReleasesOneUpdateLater)
{
    auto panel = std::make_shared<TCountingPanel>();
    panel->Open(0, 0, 32, 16, texture_);
    panel->Update(1.0f);
    panel->Close();
    // One update has opened the panel only a little, yet Close sets the progress to 1, so the zoom
    // out starts from full size and not from where the opening stood.
    EXPECT_FLOAT_EQ(panel->StateChangeDelta, 1.0f);
    panel->Render();
    // Render works out Width from StateChangeDelta, so the panel must be rendered before this
    // check means anything.
    EXPECT_FLOAT_EQ(panel->Width, static_cast<float>(GraphicsWidth())) << "drawn at full size";
    int updates = 0;
    // The limit of 100 makes a panel that never closes fail the count below instead of hanging the
    // test.
    while (panel->State != TInGameUI::STATE_CLOSED && updates < 100) {
        panel->Update(1.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 17);
    EXPECT_EQ(OpenInGameUI, panel) << "still held in the update that ended the closing";
    // Reaching STATE_CLOSED and giving up the global reference are two separate updates: the 17th
    // after Close changes the state, the 18th clears OpenInGameUI.
    panel->Update(1.0f);
    EXPECT_EQ(OpenInGameUI, nullptr);
    EXPECT_FALSE(InGameMenuServices().InGameUIOpen());
}

TEST_F(InGameUITest, TheContentDrawsOnlyPastHalfWayAndAPanelWithoutTextureDrawsNothing)
{
    struct TPanelDrawCase {
        const char* Why;
        float Delta;
        bool Texture;
        float Width, Height;
        int Textures, Contents;
        float ContentAlpha;
    };
    // The content fades in over the second half: at 0.75 its alpha is (0.75 - 0.5) x 2 = 0.5, at 1
    // it is 1, and at exactly 0.5 it is not drawn. An empty start rectangle drops the texture but
    // keeps the content.
    const std::vector<TPanelDrawCase> cases = {
        {"a quarter open", 0.25f, true, 32, 16, 1, 0, 0},
        {"half open", 0.5f, true, 32, 16, 1, 0, 0},
        {"three quarters open", 0.75f, true, 32, 16, 1, 1, 0.5f},
        {"fully open", 1.0f, true, 32, 16, 1, 1, 1.0f},
        {"no texture", 1.0f, false, 32, 16, 0, 0, 0},
        {"a start rectangle without width", 1.0f, true, 0, 16, 0, 1, 1.0f},
        {"a start rectangle without height", 0.75f, true, 32, 0, 0, 1, 0.5f},
    };
    for (const auto& c : cases) {
        class TAlphaPanel : public TCountingPanel {
        public:
            float SeenAlpha = -1;
            void InternalDraw() override
            {
                TCountingPanel::InternalDraw();
                // The alpha has to be read inside the hook, because by the time Render returns it
                // is back at 1.
                SeenAlpha = CurrentGraphics().State().Alpha;
            }
        };
        auto panel = std::make_shared<TAlphaPanel>();
        panel->Open(10, 20, c.Width, c.Height, c.Texture ? texture_ : nullptr);
        // Setting the progress by hand gives an exact delta for the case, which whole updates
        // might not hit.
        panel->StateChangeDelta = c.Delta;
        graphics_->Calls.clear();
        panel->Render();
        EXPECT_EQ(TexturesDrawn(), c.Textures) << c.Why;
        EXPECT_EQ(panel->Draws, c.Contents) << c.Why;
        if (c.Contents > 0) {
            EXPECT_FLOAT_EQ(panel->SeenAlpha, c.ContentAlpha) << c.Why;
        }
        // A start rectangle with a zero side must not turn into an infinite or NaN scale.
        EXPECT_TRUE(std::isfinite(panel->ScaleX) && std::isfinite(panel->ScaleY)) << c.Why;
        // Render must leave the shared graphics state as it found it, or later drawing would be
        // faded or scaled too.
        EXPECT_FLOAT_EQ(CurrentGraphics().State().Alpha, 1.0f) << c.Why;
        EXPECT_FLOAT_EQ(CurrentGraphics().State().ScaleX, 1.0f) << c.Why;
    }
    // Without a texture it still animates and handles input.
    auto bare = std::make_shared<TCountingPanel>();
    bare->Open(0, 0, 32, 16, nullptr);
    // Seventeen updates open the panel and the eighteenth handles input, the same count as with a
    // texture.
    for (int update = 0; update < 18; ++update) bare->Update(1.0f);
    EXPECT_EQ(bare->InputUpdates, 1);
}

TEST_F(InGameUITest, AClosedPanelDrawsNothingAndOpeningAnotherReplacesIt)
{
    auto first = std::make_shared<TCountingPanel>();
    graphics_->Calls.clear();
    first->Render();
    EXPECT_TRUE(graphics_->Calls.empty());
    first->Open(0, 0, 32, 16, texture_);
    auto second = std::make_shared<TCountingPanel>();
    // There is one slot for the open panel, and the latest Open takes it without the first panel
    // being closed beforehand.
    second->Open(0, 0, 32, 16, texture_);
    EXPECT_EQ(OpenInGameUI, second);
}

}  // namespace
