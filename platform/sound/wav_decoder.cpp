/*
 * Turns a RIFF WAVE file held in memory into interleaved floats. DecodeWav walks the chunk list,
 * has ReadFormat check the format chunk and notes where the data lies, then converts it sample by
 * sample with SampleAt. The format chunk must come before the data, since the walk ends at the
 * first data chunk. SampleAt has no error path and relies on ReadFormat having refused other tags
 * and bit depths. The output is written after the last check, so a failure leaves it untouched.
 */
#include "platform/sound/wav_decoder.h"

#include <cstring>

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr uint32_t MAX_SAMPLE_RATE = 384000;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned first, because 0x80 or more shifted by 24 does not fit a
// signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

struct TWavFormat {
    uint16_t Tag = 0;
    uint16_t Channels = 0;
    uint32_t SampleRate = 0;
    uint16_t BlockAlign = 0;
    uint16_t Bits = 0;
};

bool ReadFormat(const uint8_t* chunk, uint32_t size, TWavFormat& format, std::string& error)
{
    if (size < 16) {
        error = "WAV format chunk is too short";
        return false;
    }
    format.Tag = Le16(chunk);
    format.Channels = Le16(chunk + 2);
    format.SampleRate = Le32(chunk + 4);
    format.BlockAlign = Le16(chunk + 12);
    format.Bits = Le16(chunk + 14);
    if (format.Tag == WAVE_FORMAT_EXTENSIBLE) {
        // The real format tag is the first two bytes of the sub-format GUID.
        if (size < 40) {
            error = "WAV extensible format chunk is too short";
            return false;
        }
        format.Tag = Le16(chunk + 24);
    }
    if (format.Tag != WAVE_FORMAT_PCM && format.Tag != WAVE_FORMAT_IEEE_FLOAT) {
        error = "WAV sample format " + std::to_string(format.Tag) + " is not supported";
        return false;
    }
    if (format.Channels < 1 || format.Channels > 2) {
        error = "WAV with " + std::to_string(format.Channels) + " channels is not supported";
        return false;
    }
    if (format.SampleRate < 1 || format.SampleRate > MAX_SAMPLE_RATE) {
        error = "WAV sample rate " + std::to_string(format.SampleRate) + " is out of range";
        return false;
    }
    const bool validBits = format.Tag == WAVE_FORMAT_PCM
                               ? (format.Bits == 8 || format.Bits == 16 || format.Bits == 24 || format.Bits == 32)
                               : format.Bits == 32;
    if (!validBits) {
        error = "WAV with " + std::to_string(format.Bits) + " bits per sample is not supported";
        return false;
    }
    // A stereo 24-bit file must say 2 * 3 = 6 here. The match also makes BlockAlign non-zero,
    // which DecodeWav needs when it divides by it.
    if (format.BlockAlign != format.Channels * (format.Bits / 8)) {
        error = "WAV block size does not match its channels and bits";
        return false;
    }
    return true;
}

float SampleAt(const uint8_t* p, const TWavFormat& format)
{
    if (format.Tag == WAVE_FORMAT_IEEE_FLOAT) {
        float value;
        uint32_t bits = Le32(p);
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    switch (format.Bits) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1.0 and 255 becomes 127 /
    // 128.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<int16_t>(Le16(p)) / 32768.0f;
    // The three bytes go into the top of a 32-bit word so that their sign bit becomes its sign
    // bit: 00 00 40 gives 0x40000000, or 0.5, and 00 00 80 gives -1.0.
    case 24: return static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) / 2147483648.0f;
    default: return static_cast<int32_t>(Le32(p)) / 2147483648.0f;
    }
}

}  // namespace

bool DecodeWav(const std::vector<uint8_t>& bytes, TPcmData& out, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    TWavFormat format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // Eight bytes must remain for a chunk's id and size, which also keeps the subtraction for
    // available from wrapping.
    while (pos + 8 <= bytes.size() && !data) {
        const uint8_t* header = bytes.data() + pos;
        const std::size_t available = bytes.size() - pos - 8;
        const uint32_t size = Le32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size > available) {
                error = "WAV format chunk runs past the end of the file";
                return false;
            }
            if (!ReadFormat(header + 8, size, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Writers that stream often leave the data size wrong; take what is really there.
            data = header + 8;
            dataSize = size < available ? size : available;
        }
        if (size > available) break;
        // A 5-byte chunk at 12 has one pad byte, so the next header is at 12 + 8 + 5 + 1 = 26.
        pos += 8 + static_cast<std::size_t>(size) + (size & 1);  // chunks are word-aligned
    }
    if (!haveFormat) {
        error = "WAV file has no format chunk before its data";
        return false;
    }
    if (!data) {
        error = "WAV file has no data chunk";
        return false;
    }
    // An incomplete last frame is dropped: 10 data bytes with a BlockAlign of 4 give 2 frames.
    const std::size_t frames = dataSize / format.BlockAlign;
    const int bytesPerSample = format.Bits / 8;
    out.SampleRate = static_cast<int>(format.SampleRate);
    out.Channels = format.Channels;
    out.Samples.resize(frames * format.Channels);
    for (std::size_t i = 0; i < out.Samples.size(); ++i) out.Samples[i] = SampleAt(data + i * bytesPerSample, format);
    return true;
}
