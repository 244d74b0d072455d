#include "platform/sound/audio.h"
#include "support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Plays through OpenAL Soft's own device-less backend, so the real output path runs in the
// test without sound hardware.
TEST(SoundOpenALTest, SoundPlaysToTheEndOnOpenALNullBackend)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASSERT_TRUE(TAudioSystem::SelectDriver("OpenAL"));
    if (!TAudioSystem::Current().HasDevice()) {
        TAudioSystem::Shutdown();
        GTEST_SKIP() << "OpenAL cannot open its null backend here";
    }
    std::string error;
    auto sound = TAudioSound::FromBytes(sound_fixtures::ConstantWav16(22050, 2205, 8000), "beep.wav", 0, error);
    ASSERT_TRUE(sound) << error;
    auto channel = TAudioSystem::Current().Play(sound, nullptr);
    channel->SetVolume(0.5f);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (channel->Playing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(channel->Playing());
    EXPECT_GE(channel->PositionMs(), 95);
    TAudioSystem::Shutdown();
}

// OpenAL is set up once per process, so each case runs in a child of its own. The null
// device that stands in is the driver in use; choosing the sound device again tries no more.
TEST(SoundOpenALDeathTest, DeviceDriverFallsBackToTheNullDeviceWithoutHardware)
{
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
            const bool selected = TAudioSystem::SelectDriver("OpenAL");
            const TAudioSystem* fallback = &TAudioSystem::Current();
            const bool silent = !fallback->HasDevice();
            const bool named = fallback->DriverName() == "Null" && fallback->ChosenDriverName() == "OpenAL";
            const bool kept = TAudioSystem::SelectDriver("openal") && &TAudioSystem::Current() == fallback;
            TAudioSystem::Shutdown();
            std::exit(selected && silent && named && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
