// The title screen in a real window (Xvfb and Mesa's software OpenGL under test.sh): a
// fresh profile starts at the main menu with the user-name question over the title; the
// typed name is kept, the logo and the buttons show once the question has gone, and Quit
// ends the game with the name saved.
#include "engine/core/engine_services.h"
#include "engine/core/window_events.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/states/intro_state.h"
#include "engine/states/main_menu_state.h"
#include "frontend/menus/menu_services.h"
#include "frontend/menus/start_menu_screen.h"
#include "menu_test_support.h"
#include "platform/filesystem.h"
#include "platform/graphics/pixmap.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "support/x_server.h"

#include <cstdlib>

namespace {

// Runs the real engine in a temporary program folder with its own settings, localization and game
// data. The console engine is a recording one, and the test feeds the keys and steps the clock.
// Much of the state is global, so SetUp clears it before starting and TearDown clears it again
// afterwards.
class TitleScreenWindow : public testing::Test {
protected:
    TDriverAllocations driverAllocations_;

    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        // Skipping leaves SetUp at once, but GoogleTest still calls TearDown, which therefore has
        // to cope with an engine that was never created.
        if (!display || !*display) GTEST_SKIP() << "needs an X display";
        const std::string folder = dir_.Path().string();
        PrepareMenuProgram(folder);
        // Only this test's game data: no archive of another test (with intro pictures) stays.
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
        AppArgs() = {ProgramFile()};
        // Moves the per-user data folder into the temporary one, so the test neither reads nor
        // changes the real user's profile.
        setenv("XDG_DATA_HOME", (folder + "/appdata").c_str(), 1);
        EngineServices() = TEngineServices();
        WireMenuServices();
        SetConsoleEngine(console_);
        TMenuScreen::ResetMenuSystem();
        TPreviewEntryState::ResetIntroImages();
        TMainMenuState::ResetMedia();
        // A static flag that outlives a single test, so it is put back by hand.
        TMainMenuState::AutoStartTried = false;
        MenuMedia() = TMenuMedia();

        // No user name is set here, which is what makes the profile count as fresh and brings up
        // the name question.
        Write("cfg/drovask.ini", "[game]\n[audio]\nenabled=0\n[graphics]\ndepth=0\nwidth=640\nheight=480\n"
                                 "[keys]\nkey=Space|fire\n");
        Write("Bin/Config/Localization/English/English.ini", "[tag:hello]\nHello\n");
        CreateDir("data");
        auto pak = CreatePakFile();
        const auto content = ContentFolder();
        // Packs only the main menu's pictures and the fonts. Names in the pak are relative to the
        // content folder, so they begin with "Bin/" wherever that folder lies on the machine.
        for (const char* part : {"Bin/Graphics/Menus/Main", "Bin/Fonts"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(content / part))
                if (entry.is_regular_file())
                    pak->AddFile(std::filesystem::relative(entry.path(), content).string(),
                                 std::make_shared<TBank>(ReadWhole(entry.path())));
        ASSERT_EQ(SavePakFile(*pak, "data/game.dat", 1, 0, ""), 1);
        pak->Dispose();
    }
    void TearDown() override
    {
        // Quitting in the test may leave a terminate request behind, and it would carry over into
        // the next test.
        RequestAppTerminate(false);
        // The test calls Cleanup itself near its end, so this can be a second call on the same
        // engine; after a skip there is no engine at all.
        if (GameEngine) GameEngine->Cleanup();
        GameEngine.reset();
        TMenuScreen::ResetMenuSystem();
        MenuMedia() = TMenuMedia();
        TMainMenuState::ResetMedia();
        SetCurrentGraphics(nullptr);
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
        EngineServices() = TEngineServices();
        SetConsoleEngine(nullptr);
        // The clock source set in the test captures this fixture, so it must be removed before the
        // fixture is destroyed.
        SetClockSource(nullptr);
        unsetenv("XDG_DATA_HOME");
        AppArgs().clear();
    }
    // Uses EXPECT because gtest's fatal ASSERT can only stand in a function returning void; a
    // failed read is reported and whatever bytes there are get returned.
    static std::vector<uint8_t> ReadWhole(const std::filesystem::path& path)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(LoadBytes(path.string(), bytes));
        return bytes;
    }
    static void Write(const std::string& path, const std::string& text)
    {
        CreateDir(ExtractDir(path), true);
        ASSERT_TRUE(SaveBytes(path, text.data(), text.size()));
    }
    // Main-loop passes of 16 ms: input poll, one update, one frame.
    void Run(int ms, int key = 0)
    {
        // The time is rounded up to whole passes: 1200 ms makes 75 of them and 16 ms exactly one.
        // The clock moves before the update, so each update sees the new time.
        for (int passed = 0; passed < ms; passed += 16) {
            clock_ += 16;
            // The key goes down and up before the first poll only, so one call is one press
            // however long it runs.
            if (key && passed == 0) {
                KeyHit(key);
                CurrentInput().KeyEvent(key, true);
                CurrentInput().KeyEvent(key, false);
            }
            PollInput();
            GameEngine->_state->Update();
            GameEngine->ComposeFrame();
        }
    }
    // The composed frame at the menu's resolution.
    static std::shared_ptr<TPixmap> Frame()
    {
        // Composes without an update, so grabbing a picture does not advance the game. The window
        // is 640 by 480, but after the switch of resolution the pixels are addressed in the menu's
        // 320 by 240.
        GameEngine->ComposeFrame();
        EmulateResolution(320, 240, 0);
        return GrabPixmap(0, 0, 320, 240);
    }
    // Blue must lead red by more than 40 and green by more than 10. A pixel of (60, 90, 110)
    // passes, while (80, 90, 110) fails because 110 is not above 120.
    static bool Bluish(uint32_t pixel)
    {
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        return b > r + 40 && b > g + 10;
    }
    // Whether some pixel of the rectangle is a strong red, as the logo's letters are.
    static bool RedIn(const TPixmap& frame, int x0, int y0, int x1, int y1)
    {
        // The right and lower edges are exclusive. Blue is not looked at, so only a high red with
        // a low green decides.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = frame.ReadPixel(x, y);
                if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90) return true;
            }
        return false;
    }

    TTempDir dir_;
    int64_t clock_ = 0;
    std::shared_ptr<TRecordingConsoleEngine> console_ = std::make_shared<TRecordingConsoleEngine>();
};

TEST_F(TitleScreenWindow, FreshProfileNamesItsPlayerThenShowsTheTitle)
{
    GameEngine = std::make_shared<TGameEngine>();
    ASSERT_EQ(GameEngine->Initialize(), 1);
    // The start-up's loading screen fades on the real clock; from here on the test steps it.
    clock_ = MilliSecs();
    SetClockSource([this] { return clock_; });
    ASSERT_NE(std::dynamic_pointer_cast<TMainMenuState>(GameEngine->_state), nullptr);
    auto title = ActiveStartMenuScreen();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->_chooseNameDialog, nullptr) << "a fresh profile has no name yet";

    Run(1200);
    auto asking = Frame();
    const int boxX = 45 + 20, boxY = 120;
    EXPECT_TRUE(Bluish(asking->ReadPixel(boxX, boxY))) << std::hex << asking->ReadPixel(boxX, boxY)
                                                       << ": the name box with its focused frame";

    // The characters are only queued here; the pass that follows lets the dialog take them. Key 40
    // then moves the focus on and key 32 confirms.
    for (char c : std::string("Zed")) CurrentInput().CharEvent(c);
    Run(16);
    Run(16, 40);
    Run(16, 32);
    Run(1200);
    EXPECT_EQ(GameEngine->_configFile->Profile_Username, "Zed");
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr);

    auto shown = Frame();
    EXPECT_TRUE(RedIn(*shown, 130, 60, 190, 80)) << "the logo around (160, 70)";
    // Guards the check above it: if red were spread over the whole picture, finding some at the
    // logo would prove nothing.
    EXPECT_FALSE(RedIn(*shown, 130, 100, 190, 130)) << "and not below it";
    // Samples three buttons in one column. Only the first may have the blue look of the focus,
    // which shows that the colour marks focus and not buttons in general.
    EXPECT_TRUE(Bluish(shown->ReadPixel(102, 143))) << std::hex << shown->ReadPixel(102, 143)
                                                    << ": the first button is focused";
    EXPECT_FALSE(Bluish(shown->ReadPixel(102, 161))) << std::hex << shown->ReadPixel(102, 161);
    EXPECT_FALSE(Bluish(shown->ReadPixel(102, 197))) << std::hex << shown->ReadPixel(102, 197);

    // Three presses take the focus from the first button to Quit, and the next key activates it.
    for (int down = 0; down < 3; ++down) Run(16, 40);
    Run(16, 32);
    Run(400);
    // The test drives the passes itself instead of the main loop, so the request is merely
    // counted.
    EXPECT_EQ(console_->closeRequests, 1) << "Quit ends the main loop";
    GameEngine->Cleanup();
    // Read after Cleanup, so the check covers what the finished game leaves on disk. Lower-casing
    // the text makes the comparison independent of how the key and the name are capitalised.
    const std::string saved = LoadText(GameEngine->GetProfileDir() + "/cfg/drovask.ini");
    EXPECT_NE(ToLower(saved).find("username=zed"), std::string::npos) << saved;
}

}  // namespace
