// The options hub and the three settings screens: key bindings, audio and graphics.
#include "engine/core/engine_services.h"
#include "engine/core/shader.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/sound/background_music.h"
#include "frontend/menus/audio_menu_screen.h"
#include "frontend/menus/graphics_menu_screen.h"
#include "frontend/menus/key_binding_menu_screen.h"
#include "frontend/menus/options_menu_screen.h"
#include "menu_test_support.h"
#include "support/sound_fixtures.h"

namespace {

// The letters' codes are those of their capitals in ASCII. Some tests rely on the order of the
// numbers, as the lowest code bound to an action is the one its row shows.
constexpr int KEY_E = 69, KEY_U = 85, KEY_W = 87, KEY_DOWN = 40, KEY_UP = 38, KEY_LEFT = 37, KEY_RIGHT = 39,
              KEY_SPACE = 32;

class SettingsScreensTest : public TMenuTest {
protected:
    void TearDown() override
    {
        // These hooks and the music are global and would carry over into the next test. The opener
        // set by GraphicsSetUpTest also holds a pointer to its fixture, so it must go before the
        // fixture does.
        SetGraphicsOpener(nullptr);
        SetDisplayModeLister(nullptr);
        BGMChannel = nullptr;
        BGMPath.clear();
        TMenuTest::TearDown();
    }
    static std::string KeyCell(const TKeyBindingMenuScreen& screen, std::size_t row)
    {
        // Cell 0 is the action's name, cell 1 its key.
        return std::static_pointer_cast<TMenuListRow>(screen._listBox->Items.at(row))->Cells.at(1);
    }
    // Fire on a row of the bindings, then the new key held while the question is up.
    void RebindRow(TKeyBindingMenuScreen& screen, int row, int key)
    {
        TMenuScreen::FocusElement(screen._listBox);
        // Walks down from wherever the selection is, so row is right only on a screen whose list
        // still stands on its first row.
        for (int i = 0; i < row; ++i) {
            Tap(KEY_DOWN);
            Step();
        }
        Tap(KEY_SPACE);
        Step();
        StepFor(240);
        // Failing here ends this helper, not the calling test.
        ASSERT_NE(screen._rebindDialog, nullptr);
        // The key stays down over a whole step so that the question sees it. The wait after the
        // release lets the dialog close, which callers check.
        Hold(key);
        Step();
        Release(key);
        StepFor(480);
    }
};

TEST_F(SettingsScreensTest, OptionsHubDescribesTheFocusedButtonAndOpensEachScreen)
{
    auto hub = Show<TOptionsMenuScreen>();
    EXPECT_EQ(hub->_descriptionTextBox->Text,
              "Re-bind the games controls to your own preferences.\n\nSupport is available for keyboard, mouse and "
              "joystick.");
    // Focus alone, without a press, has to change the description on the next step.
    TMenuScreen::FocusElement(hub->_backButton);
    Step();
    EXPECT_EQ(hub->_descriptionTextBox->Text, "Go back to title screen.");

    Press(hub->_audioButton);
    EXPECT_NE(std::dynamic_pointer_cast<TAudioMenuScreen>(TMenuScreen::ActiveScreen), nullptr);
}

TEST_F(SettingsScreensTest, BindingRowsListTheFirstKeyOfEachActionOrNone)
{
    // W (87) is bound before Up (38), so a screen that showed the key bound first would give W in
    // row 3. "Back" has no key here and shows "None".
    BindKey(KEY_W, "up");
    BindKey(KEY_UP, "up");
    BindKey(KEY_E, "interact");
    auto screen = Show<TKeyBindingMenuScreen>();
    ASSERT_EQ(screen->_listBox->Items.size(), 20u);
    const auto first = std::static_pointer_cast<TMenuListRow>(screen->_listBox->Items.front());
    EXPECT_EQ(first->Cells, (std::vector<std::string>{"Back", "None"}));
    const auto last = std::static_pointer_cast<TMenuListRow>(screen->_listBox->Items.back());
    EXPECT_EQ(last->Cells[0], "Cycle Weapon Backward");
    EXPECT_EQ(KeyCell(*screen, 3), IdentFromKey(KEY_UP)) << "the lowest code bound to \"up\"";
    EXPECT_EQ(KeyCell(*screen, 9), "E");
}

// What a player finds at the first start: the configuration the game ships, bindings loaded.
TEST_F(SettingsScreensTest, ShippedBindingsFireWithTheLeftButtonAndLeaveNoActionUnbound)
{
    const std::string config = dir_.Path().string() + "/drovask.ini";
    // The test loads a copy in its own folder and leaves the shipped file alone.
    std::filesystem::copy_file(ContentFolder() / "cfg/drovask.ini", config);
    // The key functions must be in place before the configuration is loaded, as loading the
    // bindings goes through these services. They are global, so the last line of the test puts the
    // defaults back.
    auto& keys = EngineServices().Keys;
    keys.KeyFromName = KeyFromIdent;
    keys.KeyFromAction = KeyFromAction;
    keys.Bind = BindKey;
    keys.Unbind = UnBindKey;
    GameEngine->LoadConfig(config);
    GameEngine->LoadKeys();

    auto screen = Show<TKeyBindingMenuScreen>();
    for (std::size_t row = 0; row < TKeyBindingMenuScreen::ACTION_COUNT; ++row)
        EXPECT_NE(KeyCell(*screen, row), "None") << TKeyBindingMenuScreen::_optionsInputKeyData[row].first;
    EXPECT_EQ(KeyCell(*screen, 1), "MouseLeft") << "Fire";
    // The weapon slots take rows 13 to 17: slot 0 is row 13 with key "1", slot 4 is row 17 with
    // key "5".
    for (std::size_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(KeyCell(*screen, 13 + slot), std::to_string(slot + 1)) << "Weapon Slot " << slot + 1;
    // These two are looked up directly instead of through a row of the screen. A result of 0 means
    // no key is bound.
    for (const char* action : {"scrollconsoleup", "scrollconsoledown"}) EXPECT_NE(KeyFromAction(action), 0) << action;
    EngineServices() = TEngineServices();
}

TEST_F(SettingsScreensTest, ReboundKeyIsTakenFromItsOldActionWhoseRowStaysStale)
{
    BindKey(1, "fire");
    BindKey(KEY_E, "interact");
    auto screen = Show<TKeyBindingMenuScreen>();
    // Row 1 is "fire" and row 9 "interact", which held E until now.
    RebindRow(*screen, 1, KEY_E);
    EXPECT_EQ(screen->_rebindDialog, nullptr);
    EXPECT_EQ(KeyFromAction("fire"), KEY_E);
    EXPECT_EQ(KeyBindings[1], "") << "the old fire key is free";
    EXPECT_EQ(KeyFromAction("interact"), 0);
    EXPECT_EQ(KeyCell(*screen, 1), "E");
    EXPECT_EQ(KeyCell(*screen, 9), "E") << "the other row is not refreshed until the screen opens again";
}

TEST_F(SettingsScreensTest, RebindingAnActionWithTwoKeysReplacesOnlyTheFirst)
{
    BindKey(KEY_UP, "up");
    BindKey(KEY_W, "up");
    auto screen = Show<TKeyBindingMenuScreen>();
    // Up (38) is lower than W (87), so it is the key the row shows and the one that gets replaced.
    // Afterwards U (85) is again the lowest code for "up", so reopening the screen would show the
    // same key.
    RebindRow(*screen, 3, KEY_U);
    EXPECT_EQ(KeyBindings[KEY_UP], "");
    EXPECT_EQ(KeyBindings[KEY_U], "up");
    EXPECT_EQ(KeyBindings[KEY_W], "up") << "the second key keeps working";
    EXPECT_EQ(KeyCell(*screen, 3), "U");
}

TEST_F(SettingsScreensTest, MusicFollowsTheSliderAndTheDriverIsStoredOnlyOnLeaving)
{
    const auto wav = sound_fixtures::ConstantWav16(1000, 2000, 1000);
    ASSERT_TRUE(SaveBytes("music.wav", wav.data(), wav.size()));
    // Music must be playing before the slider moves, or there would be no channel to follow it.
    PlayBGM("music.wav");
    ASSERT_NE(BGMChannel, nullptr);
    // A reference to the live configuration, so the checks below see what the screen writes at
    // that moment.
    auto& config = *GameEngine->_configFile;
    config.Audio_Driver = "fmod";
    auto screen = Show<TAudioMenuScreen>();
    EXPECT_EQ(screen->_driverBox->Choices, TAudioSystem::DriverNames());
    EXPECT_EQ(screen->_driverBox->Choices[static_cast<std::size_t>(screen->_driverBox->SelectedIndex)], "OpenAL")
        << "an older version's name for the sound device";

    TMenuScreen::FocusElement(screen->_bgmBox);
    Hold(KEY_LEFT);
    // Holds Left for ten steps of 16 ms. The exact volume is left open: it must have dropped below
    // 0.95, and setting and channel must equal the slider.
    StepFor(16 * 10);
    Release(KEY_LEFT);
    Step();
    EXPECT_LT(screen->_bgmBox->Value, 0.95f);
    EXPECT_FLOAT_EQ(config.Audio_BGMVolume, screen->_bgmBox->Value);
    EXPECT_FLOAT_EQ(BGMChannel->Volume(), screen->_bgmBox->Value) << "the playing music follows at once";

    TMenuScreen::FocusElement(screen->_driverBox);
    // One choice to the right of "OpenAL" is "Null". The setting still reads "fmod" until Back is
    // pressed, which stores the new name and opens the notice.
    Tap(KEY_RIGHT);
    StepFor(48);
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr) << "nothing is said while the screen is open";
    EXPECT_EQ(config.Audio_Driver, "fmod");

    Press(screen->_backButton);
    auto notice = std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Title, "Restart Required");
    EXPECT_EQ(notice->Text, "Audio driver changes will not take effect until the game has been restarted.");
    EXPECT_EQ(config.Audio_Driver, "Null");
}

TEST_F(SettingsScreensTest, TheDefaultDriverNameSelectsTheSoundDeviceAndLeavingKeepsIt)
{
    auto& config = *GameEngine->_configFile;
    ASSERT_EQ(config.Audio_Driver, "audio");
    auto screen = Show<TAudioMenuScreen>();
    // Stops the test if no choice is selected: an index of -1 would turn into a huge number in the
    // cast below.
    ASSERT_GE(screen->_driverBox->SelectedIndex, 0);
    EXPECT_EQ(screen->_driverBox->Choices[static_cast<std::size_t>(screen->_driverBox->SelectedIndex)], "OpenAL");
    Press(screen->_backButton);
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr) << "nothing was changed";
    // The box shows "OpenAL", but the stored name must stay "audio". Writing the shown name back
    // would look like a change of driver.
    EXPECT_EQ(config.Audio_Driver, "audio");
}

TEST_F(SettingsScreensTest, LeavingTheAudioScreenUnchangedSaysNothing)
{
    auto screen = Show<TAudioMenuScreen>();
    Press(screen->_backButton);
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr) << "the shipped driver setting is one of the choices";
}

TEST_F(SettingsScreensTest, ResolutionChoicesAreTheModesOnceEachAndImplyTheAspect)
{
    // 1280 x 800 comes at 60 and at 75 Hz and must give one choice. The choices keep the order in
    // which the modes first appear, so the configured 1024 x 768 is at index 2.
    SetDisplayModeLister([] {
        return std::vector<TDisplayMode>{
            {1280, 800, 24, 60}, {1920, 1080, 24, 60}, {1280, 800, 24, 75}, {1024, 768, 16, 60}, {1366, 768, 24, 60}};
    });
    GameEngine->_configFile->Graphics_Width = 1024;
    GameEngine->_configFile->Graphics_Height = 768;
    auto screen = Show<TGraphicsMenuScreen>();
    EXPECT_EQ(screen->_resolutionBox->Choices,
              (std::vector<std::string>{"1280 x 800", "1920 x 1080", "1024 x 768", "1366 x 768"}));
    EXPECT_EQ(screen->_resolutionBox->SelectedIndex, 2);

    struct TAspectCase {
        const char* resolution;
        const char* aspect;
    };
    // 1366 x 768 is not exactly 16:9, as 1366 / 768 is about 1.779 and 16 / 9 about 1.778. An
    // exact comparison would miss it.
    for (const TAspectCase& c : {TAspectCase{"1920 x 1080", "16:9"}, {"1280 x 800", "16:10"}, {"1024 x 768", "4:3"},
                                 {"1366 x 768", "16:9"}})
        EXPECT_EQ(TGraphicsMenuScreen::AspectOfResolution(c.resolution), c.aspect) << c.resolution;

    TMenuScreen::FocusElement(screen->_resolutionBox);
    // Moves from index 2 to 3, from 1024 x 768 to 1366 x 768, so the aspect has to change from 4:3
    // to 16:9.
    Tap(KEY_RIGHT);
    StepFor(32);
    EXPECT_EQ(screen->_aspectBox->Choices[static_cast<std::size_t>(screen->_aspectBox->SelectedIndex)], "16:9")
        << "the aspect follows the chosen resolution";
    EXPECT_EQ(screen->_changed, 1);
}

// Starts each test from a window of 800 x 600 with depth 0 and replaces the opening of graphics by
// a recorder.
class GraphicsSetUpTest : public SettingsScreensTest {
protected:
    void SetUp() override
    {
        SettingsScreensTest::SetUp();
        auto& config = *GameEngine->_configFile;
        config.Graphics_IgnoreCheck = 1;
        config.Graphics_Width = 800;
        config.Graphics_Height = 600;
        config.Graphics_Depth = 0;
        // Notes the settings asked for and returns recording graphics of that size, so no real
        // window is opened.
        SetGraphicsOpener([this](const TWindowSettings& window) {
            opened.push_back(window);
            return std::make_shared<TRecordingGraphics>(window.Width, window.Height);
        });
    }
    // One entry for each time graphics were set up; empty means the screen left them alone.
    std::vector<TWindowSettings> opened;
};

TEST_F(GraphicsSetUpTest, CheckBoxesAloneAreStoredWithoutSettingGraphicsUpAgain)
{
    // The one mode equals the configured size, so the resolution counts as unchanged and the check
    // box is the only difference.
    SetDisplayModeLister([] { return std::vector<TDisplayMode>{{800, 600, 24, 60}}; });
    GameEngine->_configFile->Graphics_Smooth = 0;
    // A marker whose name matters alone: leaving the screen must empty the cache even though
    // graphics are not set up again.
    ShaderCache()["stale"] = nullptr;
    auto screen = Show<TGraphicsMenuScreen>();
    TMenuScreen::FocusElement(screen->_smoothBox);
    Tap(KEY_SPACE);
    StepFor(32);
    Press(screen->_backButton);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Smooth, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ShaderCache().empty()) << "the shaders are loaded anew in any case";
}

TEST_F(GraphicsSetUpTest, AChangedResolutionSetsGraphicsUpAgainOnLeaving)
{
    SetDisplayModeLister([] { return std::vector<TDisplayMode>{{800, 600, 24, 60}, {1024, 768, 24, 60}}; });
    auto screen = Show<TGraphicsMenuScreen>();
    TMenuScreen::FocusElement(screen->_resolutionBox);
    // Goes from 800 x 600 to 1024 x 768, which also makes the aspect 4:3. The depth was not
    // touched and must reach the opener as 0.
    Tap(KEY_RIGHT);
    StepFor(32);
    EXPECT_TRUE(opened.empty()) << "nothing happens before Back";
    Press(screen->_backButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Width, 1024);
    EXPECT_EQ(opened[0].Height, 768);
    EXPECT_EQ(opened[0].Depth, 0);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Aspect, "4:3");
}

TEST_F(GraphicsSetUpTest, WithoutFullScreenModesTheWindowKeepsItsSize)
{
    SetDisplayModeLister([] { return std::vector<TDisplayMode>{}; });
    auto screen = Show<TGraphicsMenuScreen>();
    EXPECT_EQ(screen->_resolutionBox->Choices, std::vector<std::string>{"800 x 600"}) << "the box shows the window's size";
    // Changing the depth, from 0 to 16 in one step, is what forces graphics to be set up again.
    // With no modes to choose from, the size asked for has to be the window's own.
    TMenuScreen::FocusElement(screen->_depthBox);
    Tap(KEY_RIGHT);
    StepFor(32);
    Press(screen->_backButton);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Width, 800);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Height, 600);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Depth, 16);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Width, 800);
}

TEST_F(GraphicsSetUpTest, ADepthTheScreenDoesNotOfferIsKeptUntilOneIsChosen)
{
    // Neither the depth of 24 nor the size of 800 x 600 is among what the screen offers. The size
    // is added after the listed mode, at index 1, while the depth simply has to survive leaving
    // the screen.
    SetDisplayModeLister([] { return std::vector<TDisplayMode>{{1920, 1080, 24, 60}}; });
    GameEngine->_configFile->Graphics_Depth = 24;
    auto screen = Show<TGraphicsMenuScreen>();
    Press(screen->_backButton);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Depth, 24);
    EXPECT_EQ(GameEngine->_configFile->Graphics_Width, 800) << "nor is an unlisted size replaced by the first mode";
    EXPECT_EQ(screen->_resolutionBox->Choices, (std::vector<std::string>{"1920 x 1080", "800 x 600"}));
    EXPECT_EQ(screen->_resolutionBox->SelectedIndex, 1) << "the box shows the size the window has";
    // Opening the screen and going back is no change, so graphics must not be set up again.
    EXPECT_TRUE(opened.empty());
}

}  // namespace
