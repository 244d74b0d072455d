/*
 * Covers the way of a sound from path to channel: LoadSound looks in the cache by path and flags,
 * reads and decodes the file if needed, and PlaySound or CueSound then put the result on a
 * channel. The cache, the settings and the audio driver are process-wide, so the fixture resets
 * them on both sides of each test. Most tests run on the "Null" driver, so they need no audio
 * device.
 */
#include "engine/log.h"
#include "engine/ini_classes.h"
#include "engine/ini_file.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_classes.h"
#include "engine/sound/sound_settings.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Serves "pak::" urls from memory, as the archives will, and counts the opens.
class TFakePakFactory : public TStreamFactory {
public:
    std::shared_ptr<TStream> CreateStream(const std::string&, const std::string& scheme, const std::string& path, bool,
                                          bool writeable) override
    {
        auto found = Files.find(path);
        // A null result leaves the url to other factories. The count goes up only after this
        // check, so Opens is the number of streams really handed out.
        if (scheme != "pak" || writeable || found == Files.end()) return nullptr;
        ++Opens;
        return TBankStream::Create(std::make_shared<TBank>(found->second));
    }

    std::map<std::string, std::vector<uint8_t>> Files;
    int Opens = 0;
};

// A definition whose fields are sounds, as a weapon's are.
class TSoundDefinition : public TINIFile {
public:
    Ref<TSound> Fire, Loop, Far;
};

class SoundCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        // Without this flag LoadSound returns nothing, and every loading test would fail.
        SoundSettings().GameEngineExists = true;
        ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
        const auto wav = sound_fixtures::ConstantWav16(1000, 300, 1000);
        ASSERT_TRUE(SaveBytes("beep.wav", wav.data(), wav.size()));
        // The length is that of the text without its end mark. The file can be read but not
        // decoded, which makes it a different failure from a missing one.
        ASSERT_TRUE(SaveBytes("noise.wav", "not a sound", 11));
    }
    void TearDown() override
    {
        // The cache lets go of its sounds while the driver is still running; Shutdown comes last.
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        TAudioSystem::Shutdown();
    }

    TTempDir dir_;
};

TEST_F(SoundCacheTest, SecondLoadComesFromTheCacheWithoutReadingTheFile)
{
    auto first = LoadSound("beep.wav", 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->_sound);
    EXPECT_EQ(first->URL, "beep.wav");
    // With the file gone, only the cache can supply the second result, and it must be the very
    // same object.
    std::filesystem::remove("beep.wav");
    EXPECT_EQ(LoadSound("beep.wav", 0), first);
}

// Looping is a property of the loaded sound, not of the channel, so one cache entry for both flags
// would make either the effect loop or the music stop.
TEST_F(SoundCacheTest, SamePathWithOtherFlagsIsAnotherSound)
{
    auto effect = LoadSound("beep.wav", 0);
    auto music = LoadSound("beep.wav", SOUND_LOOP);
    ASSERT_TRUE(effect && music);
    EXPECT_NE(effect, music);
    EXPECT_FALSE(effect->_sound->Loops());
    EXPECT_TRUE(music->_sound->Loops());
    EXPECT_EQ(SoundCache().size(), 2u);
}

TEST_F(SoundCacheTest, PathTextIsCaseSensitive)
{
    auto sound = LoadSound("beep.wav", 0);
    // The file is renamed so that the second spelling can be loaded at all; a cache that ignored
    // case would return the first sound instead.
    std::filesystem::rename("beep.wav", "BEEP.wav");
    auto other = LoadSound("BEEP.wav", 0);
    ASSERT_TRUE(other);
    EXPECT_NE(sound, other);
}

TEST_F(SoundCacheTest, LoadsAndFailuresAreLogged)
{
    InitializeLog("sound.log");
    LoadSound("beep.wav", 0);
    LoadSound("beep.wav", 0);
    EXPECT_FALSE(LoadSound("missing.wav", 0));
    EXPECT_FALSE(LoadSound("noise.wav", 0));
    // The log is closed before it is read back. The "Loaded" line follows a cache hit as well, so
    // it does not prove that the file was read.
    DeinitializeLog();
    const std::string log = LoadText("sound.log");
    EXPECT_NE(log.find("Loaded sound file beep.wav\r\nFound sound in cache 'beep.wav'.\r\nLoaded sound file beep.wav"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[ERROR]Unable to load sound \"missing.wav\""), std::string::npos) << log;
    EXPECT_NE(log.find("[ERROR]Unable to load sound \"noise.wav\""), std::string::npos) << log;
    EXPECT_EQ(SoundCache().size(), 1u);  // failures are not cached
}

// A server still gets a sound object, only with a null _sound, so code that holds sounds needs no
// special case. The file must exist even so, as missing.wav shows, and silent sounds are cached
// like others.
TEST_F(SoundCacheTest, ServerGetsSilentSoundsAndPlaysNothing)
{
    SoundSettings().IsServer = 1;
    auto sound = LoadSound("beep.wav", 0);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->_sound);
    EXPECT_EQ(LoadSound("beep.wav", 0), sound);
    EXPECT_FALSE(LoadSound("missing.wav", 0));

    // A silent sound hands out a channel that plays nothing; a hosting process gets none.
    auto channel = PlaySound(sound);
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->Playing());
    // A second, separate setting: IsServer yields a silent channel, while ServerFlag yields none,
    // so callers have to expect null.
    SoundSettings().ServerFlag = 1;
    EXPECT_FALSE(PlaySound(sound));
    EXPECT_FALSE(CueSound(sound));
}

TEST_F(SoundCacheTest, WithoutAGameEngineNothingLoads)
{
    SoundSettings().GameEngineExists = false;
    EXPECT_FALSE(LoadSound("beep.wav", 0));
    EXPECT_TRUE(SoundCache().empty());
}

// A new channel gets half of SFXVolume, here 0.8 * 0.5 = 0.4. A channel passed in by the caller
// keeps its own volume of 0.9 and is only started, while CueSound leaves its channel paused for
// the caller to start.
TEST_F(SoundCacheTest, PlaySoundOnANewChannelUsesHalfTheEffectsVolume)
{
    SoundSettings().SFXVolume = 0.8f;
    auto sound = LoadSound("beep.wav", 0);
    auto channel = PlaySound(sound);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->Playing());
    EXPECT_FALSE(channel->Paused());
    EXPECT_FLOAT_EQ(channel->Volume(), 0.4f);

    auto own = std::make_shared<TAudioChannel>();
    own->SetVolume(0.9f);
    EXPECT_EQ(PlaySoundA(sound, own), own);
    EXPECT_FLOAT_EQ(own->Volume(), 0.9f);
    EXPECT_FALSE(own->Paused());

    auto cued = CueSound(sound);
    ASSERT_TRUE(cued);
    EXPECT_TRUE(cued->Paused());
    EXPECT_FALSE(PlaySound(nullptr));
}

TEST_F(SoundCacheTest, CreateAudioStartsTheDeviceDriverOrItsNullStandIn)
{
    // Has to be set before the device is opened. It makes OpenAL Soft use its silent output, so
    // the real driver is tested on machines without sound hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_EQ(CreateAudio("whatever"), 1);
    EXPECT_EQ(TAudioSystem::Current().DriverName(), "OpenAL");
}

TEST_F(SoundCacheTest, SoundsLoadFromArchivePathsInEveryFormat)
{
    auto pak = std::make_shared<TFakePakFactory>();
    pak->Files["Bin\\Audio\\SFX\\beep.wav"] = sound_fixtures::ConstantWav16(1000, 300, 1000);
    pak->Files["Bin\\Audio\\BGM\\tone.mod"] = sound_fixtures::SquareWaveModule();
    RegisterStreamFactory(pak);

    auto effect = LoadSound("pak::Bin\\Audio\\SFX\\beep.wav", 0);
    auto music = LoadSound("pak::Bin\\Audio\\BGM\\tone.mod", SOUND_LOOP);
    LoadSound("pak::Bin\\Audio\\BGM\\tone.mod", SOUND_LOOP);
    // Comes before the ASSERT lines, because a failing one leaves the test at once and the factory
    // would stay registered for later tests.
    UnregisterStreamFactory(pak.get());

    ASSERT_TRUE(effect && effect->_sound);
    ASSERT_TRUE(music && music->_sound);
    EXPECT_EQ(effect->_sound->Format(), TSoundFormat::Wav);
    EXPECT_EQ(music->_sound->Format(), TSoundFormat::Module);
    EXPECT_TRUE(music->_sound->Loops());
    // Three loads but two opens: the repeated music request has the same path and flags and is met
    // by the cache.
    EXPECT_EQ(pak->Opens, 2);  // each file read once
}

TEST_F(SoundCacheTest, ADefinitionsSoundFieldsLoadWithTheirFlagsAndOnlyFromInsideTheGame)
{
    RegisterIniClasses();
    RegisterSoundClasses();
    // Registered types outlive the test, so the check keeps a repeated run in the same process
    // from registering the class twice.
    if (!TypeIdOf<TSoundDefinition>())
        RegisterType<TSoundDefinition, TINIFile>("TSoundDefinition")
            .Field("Fire", &TSoundDefinition::Fire, {{"name", "Sounds:Fire"}})
            .Field("Loop", &TSoundDefinition::Loop, {{"name", "Sounds:Fire_Loop"}, {"flags", std::to_string(SOUND_LOOP)}})
            .Field("Far", &TSoundDefinition::Far, {{"name", "Sounds:Far"}});
    const std::string text = "[Sounds]\nFire=beep.wav\nFire_Loop=beep.wav\nFar=/etc/hostname\n";
    ASSERT_TRUE(SaveBytes("gun.ini", text.data(), text.size()));
    // The "name" attribute gives section and key, so "Sounds:Fire_Loop" reads Fire_Loop under
    // [Sounds]. Fire and Loop name the same file but differ in flags, which must give two sounds.
    // The refused Far stays null without keeping the other fields from loading.
    TSoundDefinition definition;
    definition.Load("gun.ini");
    ASSERT_TRUE(definition.Fire && definition.Loop);
    EXPECT_EQ(definition.Fire->URL, "beep.wav");
    EXPECT_FALSE(definition.Fire->_sound->Loops());
    EXPECT_TRUE(definition.Loop->_sound->Loops()) << "the field's flags";
    EXPECT_FALSE(definition.Far) << "a path outside the game's folders is refused";
}

}  // namespace
