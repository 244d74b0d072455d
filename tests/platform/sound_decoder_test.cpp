/*
 * Checks the way from the bytes of a sound file to floating-point samples. The format is told from
 * the content or, for modules, from the name; a sound made from the bytes then opens a source,
 * from which DecodeAll draws samples up to a frame limit. Most inputs are built in memory by the
 * fixtures, and the last test reads the game's own files. Input that cannot be decoded has to
 * yield no sound and a reason in the error string.
 */
#include "platform/sound/audio.h"
#include "platform/sound/wav_decoder.h"
#include "support/sound_fixtures.h"
#include "support/vorbis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

using namespace sound_fixtures;

// Gives the largest distance from zero, or 0 for no samples, which tells real sound from silence.
float Peak(const TPcmData& pcm)
{
    float peak = 0;
    for (float s : pcm.Samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// One WAV layout to decode. Tag is the format code of the file: 1 for integer samples, 3 for
// floats. Samples holds raw bytes, low byte first, and Expected the resulting values with channels
// interleaved.
struct TWavCase {
    const char* Name;
    uint16_t Tag;
    uint16_t Channels;
    uint16_t Bits;
    std::vector<uint8_t> Samples;
    std::vector<float> Expected;
};

TEST(SoundDecoderTest, WavSampleLayoutsDecodeToFloats)
{
    const float f = 0.25f;
    uint32_t fbits;
    // Copies the float's bits into an integer, so the table can list them low byte first whatever
    // the byte order of the machine.
    std::memcpy(&fbits, &f, 4);
    // 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. The wider ones
    // are signed: 0xC000 is -16384, and divided by 32768 that is -0.5.
    const std::vector<TWavCase> cases = {
        {"8-bit unsigned", 1, 1, 8, {0, 128, 192}, {-1.0f, 0.0f, 0.5f}},
        {"16-bit stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
        {"24-bit", 1, 1, 24, {0x00, 0x00, 0x40}, {0.5f}},
        {"32-bit integer", 1, 1, 32, {0x00, 0x00, 0x00, 0xC0}, {-0.5f}},
        {"32-bit float", 3, 1, 32,
         {uint8_t(fbits), uint8_t(fbits >> 8), uint8_t(fbits >> 16), uint8_t(fbits >> 24)}, {0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPcmData pcm;
        std::string error;
        ASSERT_TRUE(DecodeWav(Wav(c.Tag, c.Channels, 22050, c.Bits, c.Samples), pcm, error)) << error;
        EXPECT_EQ(pcm.SampleRate, 22050);
        EXPECT_EQ(pcm.Channels, c.Channels);
        // Stops the case on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(pcm.Samples.size(), c.Expected.size());
        for (std::size_t i = 0; i < c.Expected.size(); ++i) EXPECT_NEAR(pcm.Samples[i], c.Expected[i], 1e-6f);
    }
}

TEST(SoundDecoderTest, WavSkipsUnknownChunksAndClampsAShortDataChunk)
{
    auto bytes = ConstantWav16(8000, 4, 16384);
    // An odd-sized chunk before "fmt " and a data size larger than the file.
    std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is just after the RIFF header. The chunk states 3 bytes but takes 4, because RIFF
    // pads to even sizes; skipping just 3 would misread all that follows.
    bytes.insert(bytes.begin() + 12, extra.begin(), extra.end());
    // Four 16-bit frames make 8 data bytes, and the size field is the 4 bytes before them. The
    // size now says 255 where 9 bytes will follow, and 9 / 2 gives four whole frames.
    bytes[bytes.size() - 8 - 4] = 0xFF;  // low byte of the data chunk's size
    bytes.push_back(0x00);               // half a frame at the end is dropped
    TPcmData pcm;
    std::string error;
    ASSERT_TRUE(DecodeWav(bytes, pcm, error)) << error;
    EXPECT_EQ(pcm.Frames(), 4);
    EXPECT_NEAR(pcm.Samples[3], 0.5f, 1e-6f);
}

TEST(SoundDecoderTest, BrokenWavFilesAreRejectedWithAReason)
{
    const auto good = ConstantWav16(8000, 2, 0);
    auto fmtPastEnd = good;
    fmtPastEnd[16] = 0xF0;  // "fmt " size far beyond the file
    // 12 bytes are one whole frame of six 16-bit channels, so the channel count is what has to be
    // refused.
    auto sixChannels = Wav(1, 6, 8000, 16, std::vector<uint8_t>(12, 0));
    auto twelveBits = Wav(1, 1, 8000, 12, std::vector<uint8_t>(2, 0));
    auto compressed = Wav(2, 1, 8000, 16, std::vector<uint8_t>(2, 0));
    auto badBlock = good;
    // One 16-bit channel takes 2 bytes a frame, so 7 contradicts the other fields.
    badBlock[32] = 7;  // block align
    auto zeroRate = good;
    std::memset(zeroRate.data() + 24, 0, 4);
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format end at 36, just before the data
    // chunk.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 10);

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"format chunk past the end", fmtPastEnd}, {"six channels", sixChannels}, {"12 bits", twelveBits},
        {"ADPCM", compressed}, {"block align", badBlock}, {"zero rate", zeroRate},
        {"no data chunk", noData}, {"truncated header", headerOnly},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TPcmData pcm;
        std::string error;
        EXPECT_FALSE(DecodeWav(bytes, pcm, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundDecoderTest, FormatIsKnownByContentAndModulesByExtension)
{
    const auto wav = ConstantWav16(8000, 1, 0);
    const std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 0};
    const std::vector<uint8_t> other = {1, 2, 3, 4, 5};
    // The content wins over a misleading extension, here in both directions.
    EXPECT_EQ(DetectSoundFormat(wav, "pak::Bin\\Audio\\x.ogg"), TSoundFormat::Wav);
    EXPECT_EQ(DetectSoundFormat(ogg, "music.wav"), TSoundFormat::Vorbis);
    for (const char* name : {"a.it", "b.XM", "c.s3m", "Bin\\Audio\\d.Mod"}) EXPECT_EQ(DetectSoundFormat(other, name), TSoundFormat::Module) << name;
    // "it" has no dot, and in "dir.it\file" the dot belongs to the folder, so neither has a module
    // extension.
    for (const char* name : {"a.wav", "it", "dir.it\\file", "x.mp3"}) EXPECT_EQ(DetectSoundFormat(other, name), TSoundFormat::Unknown) << name;
}

TEST(SoundDecoderTest, VorbisDecodesToItsLengthAndRewinds)
{
    std::string error;
    auto sound = TAudioSound::FromBytes(VorbisSine(2, 22050, 11025), "tone.ogg", 0, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_TRUE(sound->IsStream());
    EXPECT_EQ(sound->SampleRate(), 22050);
    EXPECT_EQ(sound->Channels(), 2);
    EXPECT_EQ(sound->LengthFrames(), 11025);

    auto source = sound->OpenSource();
    // The limit is far above 11025 frames, so decoding stops because the source has ended.
    TPcmData pcm = DecodeAll(*source, 1'000'000);
    EXPECT_EQ(pcm.Frames(), 11025);
    // Vorbis is lossy, so the peak is compared with a wide tolerance.
    EXPECT_NEAR(Peak(pcm), 0.5f, 0.1f);
    ASSERT_TRUE(source->Rewind());
    EXPECT_EQ(DecodeAll(*source, 1'000'000).Frames(), 11025);
}

TEST(SoundDecoderTest, ModuleRendersStereoAtTheMixRate)
{
    std::string error;
    auto sound = TAudioSound::FromBytes(SquareWaveModule(), "pak::Bin\\Audio\\BGM\\tone.mod", SOUND_LOOP, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_TRUE(sound->Loops());
    EXPECT_EQ(sound->SampleRate(), 44100);
    EXPECT_EQ(sound->Channels(), 2);
    EXPECT_NEAR(sound->LengthMs(), 7680, 50);

    auto source = sound->OpenSource();
    // Asks for one second of a sound lasting over seven, so the full count has to come back.
    TPcmData first = DecodeAll(*source, 44100);
    EXPECT_EQ(first.Frames(), 44100);
    EXPECT_GT(Peak(first), 0.01f);
}

TEST(SoundDecoderTest, DataThatIsNoSoundGivesNoSound)
{
    // The names or first bytes of some cases point to a known format, so the decoder itself has to
    // refuse the rest.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"garbage.wav", {1, 2, 3}},
        {"garbage.ogg", {'O', 'g', 'g', 'S', 9, 9, 9, 9}},
        {"garbage.it", {'I', 'M', 'P', 'M', 0}},
        {"empty.xm", {}},
    };
    for (const auto& [name, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(TAudioSound::FromBytes(bytes, name, 0, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(SoundDecoderTest, ShippedSoundsAndMusicDecode)
{
    const auto audio = (std::filesystem::path(DROVASK_TEST_DATA_DIR) / "../../../content/Bin/Audio").lexically_normal();
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(audio)) {
        const auto extension = entry.path().extension();
        if (extension != ".wav" && extension != ".it") continue;
        SCOPED_TRACE(entry.path().string());
        std::string error;
        auto sound = TAudioSound::Load(entry.path().string(), 0, error);
        ASSERT_TRUE(sound) << error;
        EXPECT_GT(sound->LengthMs(), 0);
        auto source = sound->OpenSource();
        // Looks at the first second only, so a file that begins with a longer silence would fail
        // here.
        EXPECT_GT(Peak(DecodeAll(*source, 44100)), 0.05f);
        ++checked;
    }
    // Without this, a folder with no matching files would let the test pass with nothing checked.
    EXPECT_GE(checked, 2);
}

}  // namespace
