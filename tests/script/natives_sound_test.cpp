// Sound, channel and music natives on the null audio device.
#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "natives_io_test_support.h"
#include "platform/stream.h"
#include "script/natives/native_library_io.h"
#include "support/sound_fixtures.h"

namespace {

// Scripts load, play, cue and pause a generated wave file, and the tests inspect the resulting
// channels and the background music globals. The sound cache, the settings and the music state are
// shared by the whole process, so they are reset both before and after each test. Channel bridges
// script and test by running a body and handing back the channel object it returned, which can
// then be passed into another script.
class NativesSoundTest : public NativesIoTest {
protected:
    void SetUp() override
    {
        NativesIoTest::SetUp();
        RegisterSoundNatives();
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        SoundSettings().GameEngineExists = true;
        SoundSettings().SFXVolume = 0.8f;
        // A failed assertion in SetUp makes the test framework skip the test body, so no test runs
        // without the null driver.
        ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
        ResetMusic();
        const auto wav = sound_fixtures::ConstantWav16(1000, 2000, 1000);
        for (const char* name : {"beep.wav", "music.wav"}) ASSERT_TRUE(SaveBytes(name, wav.data(), wav.size()));
    }
    void TearDown() override
    {
        // Music and cached sounds are let go while the audio system is still up; Shutdown comes
        // after them.
        ResetMusic();
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        TAudioSystem::Shutdown();
        NativesIoTest::TearDown();
    }

    static void ResetMusic()
    {
        BGMChannel = nullptr;
        BGMPath.clear();
        BGMFadeFrom = BGMFadeTo = BGMFadeDuration = 1.0f;
        BGMFadeStart = 0;
        PreviousBGMList.clear();
    }

    // The channel the script's play function gave.
    std::shared_ptr<TAudioChannel> Channel(const std::string& body)
    {
        auto thread = Load("function test() {\n" + body + "\n}\n");
        if (!thread) return nullptr;
        EXPECT_EQ(Call(*thread, "test"), "");
        // A result that is not a channel becomes null in the cast, so callers assert the pointer
        // before using it.
        return std::dynamic_pointer_cast<TAudioChannel>(thread->GetReturnValueObject());
    }
};

TEST_F(NativesSoundTest, PlayAndCueGiveChannelsThatScriptsPauseAndResume)
{
    auto playing = Channel("return PlaySound(LoadSound(\"beep.wav\", 0));");
    ASSERT_TRUE(playing);
    EXPECT_TRUE(playing->Playing());
    EXPECT_FALSE(playing->Paused());
    // SetUp chose an effect volume of 0.8, hence 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(playing->Volume(), 0.4f);  // the effect volume times 0.5

    auto cued = Channel("return CueSound(LoadSound(\"beep.wav\", 0));");
    ASSERT_TRUE(cued);
    // A cued sound has a channel at once but waits for ResumeChannel.
    EXPECT_TRUE(cued->Paused());

    auto thread = Load("function pause(c) { PauseChannel(c); }\nfunction resume(c) { ResumeChannel(c); }\n");
    ASSERT_TRUE(thread);
    // The parameter is handed over before each call, so it is passed again for the pause below.
    thread->PassParameterObject(cued);
    ASSERT_EQ(Call(*thread, "resume"), "");
    EXPECT_FALSE(cued->Paused());
    thread->PassParameterObject(cued);
    ASSERT_EQ(Call(*thread, "pause"), "");
    EXPECT_TRUE(cued->Paused());
}

TEST_F(NativesSoundTest, HostingProcessPlaysNothing)
{
    SoundSettings().ServerFlag = 1;
    // With the server flag set, the result is something the script can test as false and not an
    // error, so scripts need no special case.
    EXPECT_EQ(Run("if (PlaySound(LoadSound(\"beep.wav\", 0))) return 1; return 0;"), "0");
    EXPECT_EQ(Run("if (CueSound(LoadSound(\"beep.wav\", 0))) return 1; return 0;"), "0");
}

TEST_F(NativesSoundTest, BadArgumentsAreNamedByIndex)
{
    // A missing file does not fail in LoadSound; it shows up as a null argument of PlaySound. A
    // sound given where a channel is expected is reported the same way.
    const std::pair<const char*, const char*> cases[] = {
        {"PlaySound(LoadSound(\"missing.wav\", 0));", "null parameter (index 0)"},
        {"CueSound(0);", "null parameter (index 0)"},
        {"PauseChannel(LoadSound(\"beep.wav\", 0));", "null parameter (index 0)"},
        {"ResumeChannel(\"x\");", "null parameter (index 0)"},
        {"SetBGM(\"\");", "null parameter (index 0)"},
        {"LoadSound(\"../beep.wav\", 0);", "is not allowed"},
        {"SetBGM(\"/tmp/music.wav\");", "is not allowed"},
        {"PlaySound();", "Function takes 1 parameters, it recieved 0."},
    };
    for (const auto& [body, message] : cases) EXPECT_PRED2(Mentions, Run(body), message) << body;
}

TEST_F(NativesSoundTest, MusicSwitchesAndFades)
{
    // The fade start is taken from this clock, so it must be set before the script runs.
    now = 5000;
    EXPECT_EQ(Run("SetBGM(\"music.wav\"); FadeBGM(1, 0.25, 250.9); return 1;"), "1");
    EXPECT_EQ(BGMPath, "music.wav");
    ASSERT_TRUE(BGMChannel);
    EXPECT_EQ(BGMFadeFrom, 1.0f);
    EXPECT_EQ(BGMFadeTo, 0.25f);
    // The duration loses its fraction: 250.9 becomes 250, not 251.
    EXPECT_EQ(BGMFadeDuration, 250.0f);
    EXPECT_EQ(BGMFadeStart, 5000);
}

}  // namespace
