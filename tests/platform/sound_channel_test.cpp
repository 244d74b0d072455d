/*
 * Checks how channels play, pause, loop, change rate and obey their groups, without sound
 * hardware. The clock is replaced by a number that the tests advance by hand, so a channel's
 * position can be compared to the exact millisecond. The audio system is shared by the whole
 * process, so the fixture selects the Null driver before each test and shuts it down afterwards.
 * The two mixer tests leave the clock alone and pull samples with Mix, which moves the channels by
 * the frames it produces.
 */
#include "platform/clock.h"
#include "platform/sound/audio.h"
#include "support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace sound_fixtures;

class SoundChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds this, so TearDown has to remove it before the fixture is destroyed.
        SetClockSource([this] { return now_; });
        ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
    }
    void TearDown() override
    {
        // Shut down first, so that a clock read while the channels stop still gets the test's
        // time.
        TAudioSystem::Shutdown();
        SetClockSource(nullptr);
    }

    // A mono 16-bit sound of the given length at 1000 Hz, so frames are milliseconds.
    static Ref<TAudioSound> Sound(int ms, int flags = 0, int16_t value = 16384)
    {
        std::string error;
        // At 1000 Hz the frame count equals the milliseconds. The default value 16384 is half of
        // the 16-bit range, 16384 / 32768 = 0.5.
        auto sound = TAudioSound::FromBytes(ConstantWav16(1000, ms, value), "test.wav", flags, error);
        EXPECT_TRUE(sound) << error;
        return sound;
    }

    // Not zero, so a position taken from the raw clock instead of the time since the start would
    // show up, as 5120 instead of 120.
    int64_t now_ = 5000;
};

TEST_F(SoundChannelTest, DriversAreChosenByName)
{
    EXPECT_EQ(TAudioSystem::DriverNames(), (std::vector<std::string>{"OpenAL", "Null"}));
    EXPECT_FALSE(TAudioSystem::SelectDriver("DirectSound"));
    EXPECT_TRUE(TAudioSystem::SelectDriver("null"));
    EXPECT_EQ(TAudioSystem::Current().DriverName(), "Null");
    EXPECT_FALSE(TAudioSystem::Current().HasDevice());
}

TEST_F(SoundChannelTest, CuedChannelWaitsPausedAtTheStart)
{
    auto channel = TAudioSystem::Current().Cue(Sound(500), nullptr);
    ASSERT_TRUE(channel);
    now_ += 200;
    // A paused channel still counts as playing; Playing turns false when the sound ends or is
    // stopped.
    EXPECT_TRUE(channel->Playing());
    EXPECT_TRUE(channel->Paused());
    EXPECT_EQ(channel->PositionMs(), 0);
    EXPECT_EQ(channel->Volume(), 1.0f);
}

TEST_F(SoundChannelTest, PositionFollowsTheClockUntilTheSoundEnds)
{
    auto channel = TAudioSystem::Current().Play(Sound(500), nullptr);
    now_ += 120;
    EXPECT_EQ(channel->PositionMs(), 120);
    channel->SetPaused(true);
    now_ += 1000;  // paused time does not count
    EXPECT_EQ(channel->PositionMs(), 120);
    EXPECT_TRUE(channel->Playing());
    channel->SetPaused(false);
    // 120 + 379 = 499 of 500 ms, so the sound is still playing; the next millisecond ends it.
    now_ += 379;
    EXPECT_TRUE(channel->Playing());
    now_ += 1;
    EXPECT_FALSE(channel->Playing());
    // A sound that ran out keeps its full length as position, whereas Stop puts the position back
    // to 0.
    EXPECT_EQ(channel->PositionMs(), 500);
    EXPECT_EQ(TAudioSystem::Current().PlayingChannelCount(), 0);
}

TEST_F(SoundChannelTest, LoopingSoundWrapsAround)
{
    auto channel = TAudioSystem::Current().Play(Sound(500, SOUND_LOOP), nullptr);
    // Two full rounds of 500 ms are taken off: 1250 - 1000 = 250.
    now_ += 1250;
    EXPECT_TRUE(channel->Playing());
    EXPECT_EQ(channel->PositionMs(), 250);
}

TEST_F(SoundChannelTest, VolumeIsClampedAndStopEndsPlaying)
{
    auto channel = TAudioSystem::Current().Play(Sound(500), nullptr);
    // NAN needs its own care, since every ordered comparison with it is false and a plain clamp
    // would let it through; it has to give silence.
    for (auto [set, expected] : std::vector<std::pair<float, float>>{{0.3f, 0.3f}, {1.7f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}}) {
        channel->SetVolume(set);
        EXPECT_EQ(channel->Volume(), expected) << set;
    }
    channel->Stop();
    EXPECT_FALSE(channel->Playing());
    now_ += 100;
    EXPECT_EQ(channel->PositionMs(), 0);
}

TEST_F(SoundChannelTest, RateScalesThePlayedTimeAndOnlyAPositiveRateCounts)
{
    auto channel = TAudioSystem::Current().Play(Sound(1000), nullptr);
    EXPECT_EQ(channel->Rate(), 1.0f);
    // 200 ms at half speed play 100 ms of sound, then 100 ms at double speed add 200, which makes
    // 300.
    channel->SetRate(0.5f);
    now_ += 200;
    EXPECT_EQ(channel->PositionMs(), 100);
    channel->SetRate(2.0f);
    now_ += 100;
    EXPECT_EQ(channel->PositionMs(), 300) << "the time before the change counts at the old rate";
    // A refused rate leaves the last good one in force.
    for (const float refused : {0.0f, -1.0f, NAN, INFINITY}) {
        channel->SetRate(refused);
        EXPECT_EQ(channel->Rate(), 2.0f) << refused;
    }
    // 350 ms at double speed add 700 to the 300 already played, which reaches the end exactly.
    now_ += 350;
    EXPECT_FALSE(channel->Playing()) << "1000 ms of sound end after 200 + 100 + 350 ms";
    TAudioSystem::Current().Play(Sound(1000), channel);
    EXPECT_EQ(channel->Rate(), 1.0f) << "a sound cued on the channel starts at its own rate";
}

TEST_F(SoundChannelTest, PlayingOnAChannelReplacesItsSound)
{
    auto first = Sound(500);
    auto second = Sound(900);
    auto channel = TAudioSystem::Current().Play(first, nullptr);
    channel->SetVolume(0.25f);
    now_ += 300;
    // Passing a channel reuses it: sound and position start afresh, while the volume set on it is
    // kept.
    auto same = TAudioSystem::Current().Play(second, channel);
    EXPECT_EQ(same, channel);
    EXPECT_EQ(channel->Sound(), second);
    EXPECT_EQ(channel->PositionMs(), 0);
    EXPECT_EQ(channel->Volume(), 0.25f);  // the caller's own volume stays
    EXPECT_EQ(TAudioSystem::Current().PlayingChannelCount(), 1);
}

TEST_F(SoundChannelTest, GroupsPauseAndStopTheirChannels)
{
    auto& system = TAudioSystem::Current();
    auto group = system.CreateChannelGroup();
    auto inGroup = system.Play(Sound(1000), nullptr);
    inGroup->SetGroup(group);
    auto outside = system.Play(Sound(1000), nullptr);

    // A channel stands still when either its own flag or its group's is set, and the two flags are
    // kept apart.
    group->SetPaused(true);
    now_ += 100;
    EXPECT_EQ(inGroup->PositionMs(), 0);
    EXPECT_EQ(outside->PositionMs(), 100);
    EXPECT_FALSE(inGroup->Paused());  // the channel's own flag is unchanged
    group->SetPaused(false);
    // The 100 ms spent paused are not made up, so only these 50 count.
    now_ += 50;
    EXPECT_EQ(inGroup->PositionMs(), 50);

    group->SetVolume(3.0f);
    EXPECT_EQ(group->Volume(), 1.0f);
    group->Stop();
    EXPECT_FALSE(inGroup->Playing());
    EXPECT_TRUE(outside->Playing());
    // The master group also reaches a channel that was never put into a group.
    system.MasterGroup()->Stop();
    EXPECT_FALSE(outside->Playing());
}

TEST_F(SoundChannelTest, SwitchingDriverStopsTheOldChannels)
{
    auto channel = TAudioSystem::Current().Play(Sound(1000), nullptr);
    ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));  // the same driver again keeps them
    EXPECT_TRUE(channel->Playing());
    TAudioSystem::Shutdown();
    EXPECT_FALSE(channel->Playing());
}

TEST_F(SoundChannelTest, MixerResamplesAndAppliesEveryVolume)
{
    // Mix as an output thread calls it: a 22050 Hz sound into the 44100 Hz mix.
    std::string error;
    auto sound = TAudioSound::FromBytes(ConstantWav16(22050, 100, 16384), "half.wav", 0, error);
    ASSERT_TRUE(sound) << error;
    auto& system = TAudioSystem::Current();
    auto group = system.CreateChannelGroup();
    group->SetVolume(0.5f);
    auto channel = system.Play(sound, nullptr);
    channel->SetGroup(group);
    channel->SetVolume(0.5f);

    // Two floats for each frame, left then right, so index 199 is the right side of the last
    // frame.
    std::vector<float> mix(2 * 100);
    system.Mix(mix.data(), 100);
    // 0.5 from the sample, times 0.5 for the group, times 0.5 for the channel, gives 0.125 on both
    // sides.
    EXPECT_NEAR(mix[0], 0.125f, 1e-4f);
    EXPECT_NEAR(mix[199], 0.125f, 1e-4f);

    channel->SetPaused(true);
    // Mix has to overwrite the buffer with silence, because the block before left 0.125 in it.
    system.Mix(mix.data(), 100);
    EXPECT_EQ(mix[0], 0.0f);

    // 100 source frames cover 200 output frames; the channel ends inside the next block.
    channel->SetPaused(false);
    // The first block used 50 source frames and the paused one none, so the last output frame
    // falls at 50 + 99 / 2 = 99.5, past the last source frame 99.
    system.Mix(mix.data(), 100);
    EXPECT_EQ(mix[199], 0.0f);
}

TEST_F(SoundChannelTest, MixerWalksTheSourceAtTheChannelsRate)
{
    // 100 frames at the mix's own rate: twice as fast they cover 50 output frames, half as fast
    // 200.
    std::string error;
    auto sound = TAudioSound::FromBytes(ConstantWav16(44100, 100, 16384), "short.wav", 0, error);
    ASSERT_TRUE(sound) << error;
    auto& system = TAudioSystem::Current();
    std::vector<float> mix(2 * 100);
    auto fast = system.Play(sound, nullptr);
    fast->SetRate(2.0f);
    system.Mix(mix.data(), 100);
    // Output frame 45 reads source frame 90, still inside the 100; frame 55 would read 110 and is
    // silent.
    EXPECT_NEAR(mix[2 * 45], 0.5f, 1e-4f);
    EXPECT_EQ(mix[2 * 55], 0.0f);
    EXPECT_FALSE(fast->Playing());

    auto slow = system.Play(sound, nullptr);
    slow->SetRate(0.5f);
    system.Mix(mix.data(), 100);
    EXPECT_NEAR(mix[2 * 99], 0.5f, 1e-4f);
    EXPECT_TRUE(slow->Playing());
    system.Mix(mix.data(), 100);
    // Frame 95 of the second block reads source position 195 / 2 = 97.5; frame 99 reads 99.5, past
    // the last source frame.
    EXPECT_NEAR(mix[2 * 95], 0.5f, 1e-4f);
    EXPECT_EQ(mix[2 * 99 + 1], 0.0f);
}

}  // namespace
