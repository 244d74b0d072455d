// The audio screen's driver box and start-up agree: the box offers the drivers there are and
// shows the one the `Audio:Driver` setting starts, and a driver chosen there is the one the
// next start opens.
#include "engine/sound/sound.h"
#include "frontend/menus/audio_menu_screen.h"
#include "frontend/menus/message_box_dialog.h"
#include "menu_test_support.h"

#include <cstdlib>

namespace {

constexpr int KEY_RIGHT_ARROW = 39;

class AudioDriverChoice : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        // The sound device's driver opens OpenAL's own device-less backend here.
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    static std::string Shown(const TAudioMenuScreen& screen)
    {
        const int index = screen._driverBox->SelectedIndex;
        if (index < 0 || index >= static_cast<int>(screen._driverBox->Choices.size())) return "(none)";
        return screen._driverBox->Choices[static_cast<std::size_t>(index)];
    }
};

TEST_F(AudioDriverChoice, TheBoxShowsTheDriverTheSettingStartsAndLeavingItKeepsTheSetting)
{
    struct TCase {
        const char* setting;
        const char* driver;
    };
    const TCase cases[] = {
        {"audio", "OpenAL"},  // the shipped setting
        {"", "OpenAL"},
        {"FMOD", "OpenAL"},  // what older versions stored for the sound device
        {"openal", "OpenAL"},
        {"Null", "Null"},
        {"NULL", "Null"},
    };
    auto& config = *GameEngine->_configFile;
    for (const TCase& choice : cases) {
        TMenuScreen::ResetMenuSystem();
        config.Audio_Driver = choice.setting;
        auto screen = Show<TAudioMenuScreen>();
        EXPECT_EQ(screen->_driverBox->Choices, (std::vector<std::string>{"OpenAL", "Null"})) << choice.setting;
        EXPECT_EQ(Shown(*screen), choice.driver) << "shown for the setting \"" << choice.setting << '"';
        Press(screen->_backButton);
        EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr) << choice.setting << ": nothing was changed";
        EXPECT_EQ(config.Audio_Driver, choice.setting);

        ASSERT_EQ(CreateAudio(choice.setting), 1) << choice.setting;
        EXPECT_EQ(TAudioSystem::Current().DriverName(), choice.driver) << "started for \"" << choice.setting << '"';
    }
}

TEST_F(AudioDriverChoice, ADriverChosenThereIsTheOneTheNextStartOpens)
{
    auto& config = *GameEngine->_configFile;
    ASSERT_EQ(config.Audio_Driver, "audio");
    for (const char* driver : {"Null", "OpenAL"}) {
        TMenuScreen::ResetMenuSystem();
        auto screen = Show<TAudioMenuScreen>();
        TMenuScreen::FocusElement(screen->_driverBox);
        Tap(KEY_RIGHT_ARROW);
        StepFor(48);
        ASSERT_EQ(Shown(*screen), driver);
        Press(screen->_backButton);
        const auto notice = std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog);
        ASSERT_NE(notice, nullptr) << driver;
        EXPECT_EQ(notice->Title, "Restart Required");
        EXPECT_EQ(config.Audio_Driver, driver);

        ASSERT_EQ(CreateAudio(config.Audio_Driver), 1);
        EXPECT_EQ(TAudioSystem::Current().DriverName(), driver) << "what the next start opens";
    }
}

}  // namespace
