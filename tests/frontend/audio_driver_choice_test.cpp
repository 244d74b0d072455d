// The audio screen's driver box and start-up agree: the box offers the drivers there are and
// shows the one the `Audio:Driver` setting starts, the null device when no sound device opened
// for it, and a driver chosen there is the one the next start opens.
#include "engine/log_capture.h"
#include "engine/sound/sound.h"
#include "frontend/menus/audio_menu_screen.h"
#include "frontend/menus/message_box_dialog.h"
#include "menu_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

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

    // A start without a sound device (OpenAL finds no backend of that name) and a visit to
    // the screen; what differs from what the player should meet, "" for nothing.
    std::string NoSoundDeviceDiffers()
    {
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        auto& config = *GameEngine->_configFile;
        std::string differs;
        {
            TLogCapture log;
            if (CreateAudio(config.Audio_Driver) != 1) differs += "the start failed; ";
            const auto lines = log.Lines();
            const auto said = std::count(lines.begin(), lines.end(),
                                         "[WARNING]No sound device could be opened, so nothing is heard: the audio "
                                         "driver in use is \"Null\".");
            if (said != 1) differs += "the log said so " + std::to_string(said) + " times; ";
        }
        auto screen = Show<TAudioMenuScreen>();
        if (Shown(*screen) != "Null") differs += "the box shows " + Shown(*screen) + "; ";
        Press(screen->_backButton);
        if (TMenuScreen::ActiveDialog) differs += "a notice came; ";
        if (config.Audio_Driver != "audio") differs += "the setting became " + config.Audio_Driver + "; ";
        return differs;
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

// Without a sound device the start says so once, the box shows the null device that plays,
// and leaving the screen keeps the player's setting. OpenAL is set up once per process, so
// this runs in a process of its own.
TEST_F(AudioDriverChoice, WithoutASoundDeviceTheBoxShowsTheNullDeviceAndTheSettingStays)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string differs = NoSoundDeviceDiffers();
            std::cerr << differs << std::endl;
            std::exit(differs.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
