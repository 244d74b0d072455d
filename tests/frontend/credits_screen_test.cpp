// The credits: scrolling speed by the bound up and down actions, the end of the text, fire
// while the screen slides in, empty lines, the music.
#include "engine/console/console.h"
#include "engine/input/key_bindings.h"
#include "engine/sound/background_music.h"
#include "frontend/menus/credits_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/start_menu_screen.h"
#include "menu_test_support.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

namespace {

constexpr int KEY_W = 87, KEY_S = 83, KEY_F = 70;

// Gives the credits a real console font, a text file of their own and letter keys for the actions,
// so that the tests follow bindings rather than fixed keys.
class CreditsScreenTest : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        TConsole::_font = LoadFont("pak::bin\\fonts\\console\\font.ini");
        // The tests dereference this font to measure text, so a failed load has to stop them here.
        ASSERT_NE(TConsole::_font, nullptr);
        CreateDir("Bin/Config", true);
        WriteCredits("Drovask\n\n  Programming  \nThe Drovask team\n");
        BindKey(KEY_W, "up");
        BindKey(KEY_S, "down");
        BindKey(KEY_F, "fire");
    }
    void TearDown() override
    {
        // The font and the music are globals that outlive the test, so they are let go before the
        // base fixture is torn down.
        TConsole::_font = nullptr;
        BGMChannel = nullptr;
        BGMPath.clear();
        TMenuTest::TearDown();
    }
    // Call it before building the screen, whose constructor reads the lines.
    static void WriteCredits(const std::string& text) { SaveBytes("Bin/Config/Credits.txt", text.data(), text.size()); }
    // Measures a difference because the scroll adds up over calls. Passing 1 means the screen has
    // finished sliding in; at less than that nothing scrolls.
    float ScrollOfOneUpdate(TCreditsMenuScreen& credits)
    {
        const float before = credits._creditsScroll;
        credits.Update(1);
        return credits._creditsScroll - before;
    }
};

TEST_F(CreditsScreenTest, LinesAreReadTrimmedWithTheEmptyOnesKept)
{
    auto credits = std::make_shared<TCreditsMenuScreen>();
    // The padding around "Programming" is gone, and the final newline adds no fifth line.
    EXPECT_EQ(credits->_creditsLines, (std::vector<std::string>{"Drovask", "", "Programming", "The Drovask team"}));
}

TEST_F(CreditsScreenTest, BoundUpQuadruplesTheSpeedAndBoundDownQuartersIt)
{
    auto credits = Show<TCreditsMenuScreen>();
    struct TSpeedCase {
        std::vector<int> held;
        float speed;
    };
    // From a base of 0.35, up gives 0.35 * 4 = 1.4 and down 0.35 / 4 = 0.0875; held together they
    // cancel out.
    const TSpeedCase cases[] = {
        {{}, 0.35f}, {{KEY_W}, 1.4f}, {{KEY_S}, 0.0875f}, {{KEY_W, KEY_S}, 0.35f}, {{38}, 0.35f} /* unbound arrow */};
    for (const TSpeedCase& c : cases) {
        for (int key : c.held) Hold(key);
        EXPECT_NEAR(ScrollOfOneUpdate(*credits), c.speed, 1e-4f) << c.held.size();
        for (int key : c.held) Release(key);
    }
    const float before = credits->_creditsScroll;
    credits->Update(0.5f);
    EXPECT_EQ(credits->_creditsScroll, before) << "nothing scrolls while the screen slides";
}

TEST_F(CreditsScreenTest, LeavesOnceTheTextAndTheScreenHeightHaveScrolledPast)
{
    auto credits = Show<TCreditsMenuScreen>();
    // The heights are summed in the menu resolution, and the window resolution is back before the
    // steps run.
    UseMenuResolution();
    float total = 0;
    for (const auto& line : credits->_creditsLines) total += static_cast<float>(TextHeight(line, *TConsole::_font, 1));
    UseWindowResolution();
    // One update short of the end, which is the text plus a screen height of 240. The first step
    // lands on it and stays; the second passes it and leaves, so the limit itself must not trigger
    // the exit.
    credits->_creditsScroll = total + 240 - 0.35f;
    Step();
    EXPECT_EQ(TMenuScreen::ActiveScreen, credits) << "exactly at the end it stays";
    Step();
    EXPECT_NE(std::dynamic_pointer_cast<TStartMenuScreen>(TMenuScreen::ActiveScreen), nullptr);
}

TEST_F(CreditsScreenTest, FireLeavesWhileTheScreenStillSlidesIn)
{
    auto credits = std::make_shared<TCreditsMenuScreen>();
    credits->Activate(0);
    // Stops partway through the slide, when scrolling is still held back but fire must already be
    // read.
    StepFor(400);
    ASSERT_LT(TMenuScreen::TransitionAmount, 1.0f);
    Hold(KEY_F);
    Step();
    Release(KEY_F);
    EXPECT_NE(std::dynamic_pointer_cast<TStartMenuScreen>(TMenuScreen::ActiveScreen), nullptr);
}

TEST_F(CreditsScreenTest, EmptyLinesTakeARowOfTheirOwn)
{
    WriteCredits("A\n\nB\n");
    auto credits = Show<TCreditsMenuScreen>();
    credits->_creditsScroll = 200;
    UseMenuResolution();
    graphics_->Calls.clear();
    credits->Render(1);
    std::vector<float> rows;
    // Keeps one Y per row of text: draws that do not use the font's image are skipped, and
    // neighbouring glyphs at the same height count once.
    for (const auto& call : graphics_->Calls)
        if (call.Kind == TDrawKind::Image && call.Image == TConsole::_font->Image->_image.get() &&
            (rows.empty() || rows.back() != call.Y))
            rows.push_back(call.Y);
    ASSERT_GE(rows.size(), 2u);
    const float line = static_cast<float>(TextHeight(" ", *TConsole::_font, 1));
    // The empty line between A and B takes a full row, so they lie two line heights apart; if it
    // were collapsed, the distance would be one.
    EXPECT_FLOAT_EQ(rows[1] - rows[0], 2 * line);
}

TEST_F(CreditsScreenTest, PlaysItsOwnMusicAndGivesTheMenuMusicBackOnLeaving)
{
    // The tunes have to be in place before Activate, since a track that fails to load leaves
    // BGMPath unchanged.
    CreateDir("Bin/Audio/BGM", true);
    for (const char* tune : {"fastbeat.it", "bommirific.it"})
        std::filesystem::copy_file(ContentFolder() / "Bin/Audio/BGM" / tune, std::string("Bin/Audio/BGM/") + tune);
    auto credits = std::make_shared<TCreditsMenuScreen>();
    // The music is switched during activation itself, so the path is checked before a single step
    // has run.
    credits->Activate(0);
    EXPECT_EQ(BGMPath, "pak::Bin\\Audio\\BGM\\fastbeat.it");
    ASSERT_NE(BGMChannel, nullptr) << "the tune loads";
    StepFor(720);
    Hold(KEY_F);
    Step();
    // One step with fire held is enough both to leave and to change the tune.
    EXPECT_EQ(BGMPath, "pak::Bin\\Audio\\BGM\\bommirific.it");
}

}  // namespace
