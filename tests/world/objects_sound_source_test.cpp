// Sound sources: volume by the distance from the view centre, the music source's ducking of
// the background music, and when no channel is ever made.
#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "objects_test_support.h"
#include "platform/graphics/null_graphics.h"
#include "world/objects/sound_source.h"

namespace {

// A looping sound of a second of silence (16-bit mono WAV), so channels really play.
Ref<TSound> SilentLoop()
{
    TBytes wav;
    // 8000 samples of 2 bytes each make 16000 bytes for the second.
    const int32_t rate = 8000, bytes = rate * 2;
    // The RIFF size counts what follows its own field: 36 header bytes plus the samples, 16036
    // here. The format chunk then gives its length, PCM, one channel, the rate, bytes per second,
    // bytes per sample and bits per sample.
    wav.Raw("RIFF").Int(36 + bytes).Raw("WAVEfmt ").Int(16).Short(1).Short(1).Int(rate).Int(rate * 2).Short(2).Short(16);
    wav.Raw("data").Int(bytes);
    wav.bytes.resize(wav.bytes.size() + bytes, 0);
    auto sound = std::make_shared<TSound>();
    std::string error;
    sound->_sound = TAudioSound::FromBytes(wav.bytes, "silence.wav", SOUND_LOOP, error);
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function has to return one.
    EXPECT_NE(sound->_sound, nullptr) << error;
    return sound;
}

class SoundSourceTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        TAudioSystem::SelectDriver("Null");
        // Without a local avatar a source makes no channel at all, so the volume tests would have
        // nothing to read.
        GiveLocalAvatar();
        BGMFadeFactor = BGMSoundSourceScale = BGMEffectScale = 1;
    }
    void TearDown() override
    {
        // Music sources lower this global, and it would stay lowered after the test.
        BGMSoundSourceScale = 1;
        ObjectsTest::TearDown();
    }

    // A source whose listener distance is d: the view centre is (160, 120) and the source
    // has no image, so its centre is its position.
    template <class T>
    static std::shared_ptr<T> SourceAt(float d, int32_t minimum, int32_t maximum)
    {
        auto source = NewEntity<T>();
        source->CollisionBoxWidth = source->CollisionBoxHeight = 0;
        source->X = 160;
        // Moving the source along one axis only makes its distance exactly d.
        source->Y = 120 + d;
        source->_minimumDistance = minimum;
        source->_maximumDistance = maximum;
        source->_sound = SilentLoop();
        return source;
    }
};

TEST_F(SoundSourceTest, VolumeFallsOffWithDistance)
{
    SoundSettings().SFXVolume = 0.8f;
    struct Case {
        int32_t minimum, maximum;
        float distance, volume;
    };
    // Below the minimum the volume is 1, from the maximum on it is 0, and between them it falls
    // linearly: at 125, (200 - 125) / (200 - 50) = 0.5. Equal limits make a hard step with the
    // limit itself silent, so 0 and 0 is silent even at distance 0. With the limits reversed the
    // minimum wins: 100 is beyond the maximum of 50 but still at full volume.
    const Case cases[] = {
        {50, 200, 0, 1},     {50, 200, 49, 1},   {50, 200, 125, 0.5f}, {50, 200, 200, 0}, {50, 200, 500, 0},
        {100, 100, 99, 1},   {100, 100, 100, 0}, {0, 0, 0, 0},         {200, 50, 100, 1}, {200, 50, 300, 0},
    };
    for (const Case& c : cases) {
        auto source = SourceAt<TSoundSource>(c.distance, c.minimum, c.maximum);
        source->Update();
        ASSERT_NE(source->_channel, nullptr);
        EXPECT_NEAR(source->_channel->Volume(), c.volume * 0.8f, 1e-5)
            << c.minimum << "-" << c.maximum << " at " << c.distance;
        // A source out of earshot keeps its channel running at volume 0; it is not paused.
        EXPECT_FALSE(source->_channel->Paused());
    }
}

TEST_F(SoundSourceTest, MusicSourceCountsHalfTheDistancesAndDucksTheMapMusic)
{
    SoundSettings().BGMVolume = 0.5f;
    struct Case {
        float distance, volume, musicScale;
    };
    // Limits of 50 and 200 act as 25 and 100, so at 62.5 the volume is (100 - 62.5) / 75 = 0.5.
    // The map music gets the remainder, 1 minus that volume, and is back at full from 100 on.
    for (Case c : {Case{24, 1, 0}, Case{62.5f, 0.5f, 0.5f}, Case{99, 1.0f / 75, 1 - 1.0f / 75}, Case{100, 0, 1},
                   Case{150, 0, 1}}) {
        // The scale left by the previous case is cleared, so the value checked comes from this
        // source alone.
        BGMSoundSourceScale = 1;
        auto source = SourceAt<TBGMSoundSource>(c.distance, 50, 200);
        source->Update();
        ASSERT_NE(source->_channel, nullptr);
        EXPECT_NEAR(source->_channel->Volume(), c.volume * 0.5f, 1e-5) << c.distance;
        EXPECT_NEAR(BGMSoundSourceScale, c.musicScale, 1e-5) << c.distance;
    }
}

TEST_F(SoundSourceTest, SilentSourcesMakeNoChannel)
{
    struct Case {
        const char* what;
        int server;
        bool avatar;
        bool sound;
    };
    // Each case breaks one condition only. At distance 0 the sources would otherwise play at full
    // volume.
    const Case cases[] = {
        {"server process", 1, true, true},
        {"no local avatar", 0, false, true},
        {"sound file missing", 0, true, false},
    };
    for (const Case& c : cases) {
        WorldServices().ServerFlag = c.server;
        // Drops the avatar that SetUp gave, so the case without one really has none.
        ObjectServices() = TObjectServices();
        if (c.avatar) GiveLocalAvatar();
        auto plain = SourceAt<TSoundSource>(0, 50, 200);
        auto music = SourceAt<TBGMSoundSource>(0, 50, 200);
        if (!c.sound) plain->_sound.reset(), music->_sound.reset();
        plain->Update();
        music->Update();
        EXPECT_EQ(plain->_channel, nullptr) << c.what;
        EXPECT_EQ(music->_channel, nullptr) << c.what;
    }
}

TEST_F(SoundSourceTest, DisposingStopsTheChannel)
{
    auto source = SourceAt<TSoundSource>(0, 50, 200);
    source->Update();
    // Our own reference keeps the channel alive after the source lets go of it, so it can still be
    // asked whether it plays.
    auto channel = source->_channel;
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->Playing());
    source->Dispose();
    EXPECT_EQ(source->_channel, nullptr);
    EXPECT_FALSE(channel->Playing());
}

TEST_F(SoundSourceTest, TheEditorShowsTheSelectedSourcesDistancesAsDiscs)
{
    auto device = std::make_shared<TRecordingGraphics>(320, 240);
    SetCurrentGraphics(device);
    WorldServices().MapEditorRunning = 1;
    struct Case {
        int32_t minimum, maximum;
        bool selected;
        std::vector<float> diameters;
    };
    // A disc's diameter equals the stored distance, with the minimum drawn first. A distance of 0
    // draws no disc, so 0 and 80 leave a single one.
    for (Case c : {Case{50, 200, true, {50, 200}}, Case{0, 0, true, {}}, Case{0, 80, true, {80}},
                   Case{50, 200, false, {}}}) {
        auto source = SourceAt<TSoundSource>(0, c.minimum, c.maximum);
        ObjectServices().EditorSelectedObject = [source, c]() -> Ref<TEntity> {
            return c.selected ? source : nullptr;
        };
        device->Calls.clear();
        source->Render();
        std::vector<float> diameters;
        for (const auto& call : device->Calls) {
            if (call.Kind != TDrawKind::Oval) continue;
            diameters.push_back(call.Width);
            EXPECT_EQ(call.State.Alpha, 0.25f);
            EXPECT_EQ(call.X + call.Width / 2, 160);
            // Only the minimum's disc is red, which tells the two apart by colour as well as by
            // size.
            EXPECT_EQ(call.State.Red, call.Width == c.minimum ? 255 : 0);
        }
        EXPECT_EQ(diameters, c.diameters) << c.minimum << "-" << c.maximum;
    }
    SetCurrentGraphics(nullptr);
}

}  // namespace
