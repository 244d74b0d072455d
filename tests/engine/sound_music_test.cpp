/*
 * Drives the global background-music state through PlayBGM, StopBGM, FadeBGM and UpdateBGM on the
 * Null audio driver and checks the channels, paths and volumes that result. Two kinds of time are
 * involved: a track climbs or dies away by 0.02 per UpdateBGM call, while FadeBGM follows the
 * clock, which reads the fixture's now_. A replaced or stopped track moves from BGMChannel into
 * PreviousBGMList, where further updates fade it out. The state is global, so the fixture resets
 * it before and after a test.
 */
#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class SoundMusicTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, so TearDown has to drop it before the fixture is
        // destroyed.
        SetClockSource([this] { return now_; });
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        // Comes after the defaults are assigned, which would overwrite it.
        SoundSettings().GameEngineExists = true;
        ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
        ResetMusic();
        for (const char* name : {"menu.wav", "level.wav"}) {
            const auto wav = sound_fixtures::ConstantWav16(1000, 2000, 1000);
            ASSERT_TRUE(SaveBytes(name, wav.data(), wav.size()));
        }
        // The file exists but ends after its four-byte tag, so it fails in decoding, where a
        // missing file fails in opening.
        ASSERT_TRUE(SaveBytes("broken.wav", "RIFF", 4));
    }
    void TearDown() override
    {
        // Releases the channels held by the music globals before the audio system shuts down.
        ResetMusic();
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        TAudioSystem::Shutdown();
        SetClockSource(nullptr);
    }

    static void ResetMusic()
    {
        BGMChannel = nullptr;
        BGMVolume = 1.0f;
        BGMPath.clear();
        BGMSoundSourceScale = 1.0f;
        BGMEffectScale = 1.0f;
        // With both ends at 1 the fade yields 1 whatever the clock says, so it does not disturb
        // tests that leave FadeBGM alone.
        BGMFadeFrom = BGMFadeTo = BGMFadeDuration = 1.0f;
        BGMFadeStart = 0;
        BGMFadeFactor = 1.0f;
        PreviousBGMList.clear();
    }

    // Leaves now_ as it is, so only the per-update fades advance, not a FadeBGM in progress.
    static void Updates(int count)
    {
        for (int i = 0; i < count; ++i) UpdateBGM();
    }

    int64_t now_ = 10000;
    TTempDir dir_;
};

TEST_F(SoundMusicTest, NewTrackStartsSilentLoopingAndClimbsToTheMusicVolume)
{
    SoundSettings().BGMVolume = 0.5f;
    PlayBGM("menu.wav");
    ASSERT_TRUE(BGMChannel);
    EXPECT_EQ(BGMPath, "menu.wav");
    EXPECT_EQ(BGMChannel->Volume(), 0.0f);
    EXPECT_FALSE(BGMChannel->Paused());
    EXPECT_TRUE(BGMChannel->Sound()->Loops());

    // At 0.02 per update the setting of 0.5 is reached on update 25.
    for (int i = 1; i <= 25; ++i) {
        UpdateBGM();
        EXPECT_NEAR(BGMChannel->Volume(), 0.02f * i, 1e-5f) << "update " << i;
    }
    // Ten more updates would give 0.7 if the climb did not stop at the setting.
    Updates(10);
    EXPECT_FLOAT_EQ(BGMVolume, 0.5f);
    EXPECT_FLOAT_EQ(BGMChannel->Volume(), 0.5f);

    now_ += 60000;  // a looping track outlives its length
    EXPECT_TRUE(BGMChannel->Playing());
}

TEST_F(SoundMusicTest, SwitchingTracksCrossFades)
{
    PlayBGM("menu.wav");
    Updates(60);
    auto menu = BGMChannel;
    EXPECT_FLOAT_EQ(menu->Volume(), 1.0f);

    PlayBGM("level.wav");
    ASSERT_EQ(PreviousBGMList.size(), 1u);
    EXPECT_EQ(PreviousBGMList.front()->_channel, menu);
    EXPECT_NE(BGMChannel, menu);
    EXPECT_EQ(BGMPath, "level.wav");

    // After 25 steps the old track is at 1 - 0.5 and the new one at 0 + 0.5.
    Updates(25);
    EXPECT_NEAR(menu->Volume(), 0.5f, 1e-4f);
    EXPECT_NEAR(BGMChannel->Volume(), 0.5f, 1e-4f);
    Updates(26);  // 50 steps of 0.02, and one more for float rounding
    EXPECT_TRUE(PreviousBGMList.empty());
    EXPECT_FALSE(menu->Playing());
    EXPECT_FLOAT_EQ(BGMChannel->Volume(), 1.0f);
}

TEST_F(SoundMusicTest, SamePathDoesNotRestartAndEmptyPathDoesNothing)
{
    PlayBGM("menu.wav");
    Updates(10);
    auto channel = BGMChannel;
    // A restart would set the volume back to 0; the 0.2 from the ten updates above must survive
    // both calls.
    PlayBGM("menu.wav");
    PlayBGM("");
    EXPECT_EQ(BGMChannel, channel);
    EXPECT_EQ(BGMPath, "menu.wav");
    EXPECT_TRUE(PreviousBGMList.empty());
    EXPECT_NEAR(BGMVolume, 0.2f, 1e-5f);
}

TEST_F(SoundMusicTest, TrackThatFailsToLoadLeavesTheOldOnePlaying)
{
    PlayBGM("menu.wav");
    Updates(60);
    auto menu = BGMChannel;
    for (const char* path : {"missing.it", "broken.wav"}) {
        // The new track has to load before the current one is retired, or a bad path would leave
        // silence.
        PlayBGM(path);
        EXPECT_EQ(BGMChannel, menu) << path;
        EXPECT_EQ(BGMPath, "menu.wav") << path;
        EXPECT_TRUE(PreviousBGMList.empty()) << path;
    }
    // Enough updates to silence the old track had it been queued for fading out.
    Updates(60);
    EXPECT_TRUE(menu->Playing());
    EXPECT_FLOAT_EQ(menu->Volume(), 1.0f);

    PlayBGM("level.wav");  // a later switch proceeds normally
    EXPECT_EQ(BGMPath, "level.wav");
    EXPECT_EQ(PreviousBGMList.size(), 1u);
}

TEST_F(SoundMusicTest, MusicFileUsedAsAnEffectStillLoops)
{
    // Loaded first, so that a sound shared by path alone would reach the music; the music needs a
    // looping sound of its own.
    auto effect = LoadSound("menu.wav", 0);
    PlayBGM("menu.wav");
    ASSERT_TRUE(BGMChannel);
    EXPECT_NE(BGMChannel->Sound(), effect->_sound);
    EXPECT_TRUE(BGMChannel->Sound()->Loops());
}

TEST_F(SoundMusicTest, StopFadesTheTrackOutAndAllowsTheSameTrackAgain)
{
    PlayBGM("menu.wav");
    Updates(60);
    auto menu = BGMChannel;
    // Clearing the path matters: PlayBGM ignores the path already playing, so a stale one would
    // block the replay below.
    StopBGM();
    EXPECT_FALSE(BGMChannel);
    EXPECT_EQ(BGMPath, "");
    ASSERT_EQ(PreviousBGMList.size(), 1u);
    StopBGM();  // silent already: nothing more to fade
    EXPECT_EQ(PreviousBGMList.size(), 1u);

    PlayBGM("menu.wav");
    EXPECT_NE(BGMChannel, menu);
    Updates(51);
    EXPECT_FALSE(menu->Playing());
    EXPECT_TRUE(BGMChannel->Playing());
}

TEST_F(SoundMusicTest, FadeFactorFollowsTheClock)
{
    PlayBGM("menu.wav");
    Updates(60);
    FadeBGM(1.0f, 0.0f, 2000);
    // Elapsed time and expected factor: 500 of 2000 is a quarter of the way from 1 to 0, hence
    // 0.75. Past the end the last value holds.
    const std::vector<std::pair<int, float>> steps = {{0, 1.0f}, {500, 0.75f}, {1000, 0.5f}, {2000, 0.0f}, {5000, 0.0f}};
    const int64_t start = now_;
    for (auto [at, factor] : steps) {
        now_ = start + at;
        UpdateBGM();
        EXPECT_NEAR(BGMFadeFactor, factor, 1e-5f) << at;
        EXPECT_NEAR(BGMChannel->Volume(), factor, 1e-5f) << at;
    }

    FadeBGM(0.0f, 1.0f, 0);  // no length: full at once
    UpdateBGM();
    EXPECT_FLOAT_EQ(BGMFadeFactor, 1.0f);

    // Unclamped, 50 before the start would give 0.2 - 0.05 * 0.4 = 0.18.
    FadeBGM(0.2f, 0.6f, 1000);
    now_ -= 50;  // a clock before the start clamps to the first value
    UpdateBGM();
    EXPECT_FLOAT_EQ(BGMFadeFactor, 0.2f);
}

TEST_F(SoundMusicTest, DuckingFactorsLastOneUpdate)
{
    PlayBGM("menu.wav");
    Updates(60);
    // The factors multiply, 1 * 0.5 * 0.5 = 0.25, and the update sets both back to 1, so lasting
    // ducking needs them set again before each update.
    BGMSoundSourceScale = 0.5f;
    BGMEffectScale = 0.5f;
    UpdateBGM();
    EXPECT_FLOAT_EQ(BGMChannel->Volume(), 0.25f);
    EXPECT_EQ(BGMSoundSourceScale, 1.0f);
    EXPECT_EQ(BGMEffectScale, 1.0f);
    UpdateBGM();
    EXPECT_FLOAT_EQ(BGMChannel->Volume(), 1.0f);
}

TEST_F(SoundMusicTest, HostingProcessPlaysNoMusic)
{
    SoundSettings().ServerFlag = 1;
    PlayBGM("menu.wav");
    EXPECT_FALSE(BGMChannel);
    EXPECT_EQ(BGMPath, "");
    // Halfway through, the factor would be 0.5 if updates ran here.
    FadeBGM(1.0f, 0.0f, 100);
    now_ += 50;
    UpdateBGM();
    EXPECT_EQ(BGMFadeFactor, 1.0f);  // not even the factor moves
}

}  // namespace
