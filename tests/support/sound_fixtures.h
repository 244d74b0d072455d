#pragma once
// Small sound files built in memory for the sound tests: WAV of any layout and a one-sample
// ProTracker module.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sound_fixtures {

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A RIFF WAVE file; samples are the raw sample bytes.
inline std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                const std::vector<uint8_t>& samples)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(36 + samples.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * bits / 8);
    Put16(out, static_cast<uint16_t>(channels * bits / 8));
    Put16(out, bits);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// 16-bit mono holding the same value in every frame.
inline std::vector<uint8_t> ConstantWav16(uint32_t rate, int frames, int16_t value)
{
    std::vector<uint8_t> samples;
    for (int i = 0; i < frames; ++i) Put16(samples, static_cast<uint16_t>(value));
    return Wav(1, 1, rate, 16, samples);
}

// A four-channel ProTracker module: one square-wave sample played on one row, then rows of
// silence, in a single pattern (64 rows at speed 6, 125 BPM: 7.68 s).
inline std::vector<uint8_t> SquareWaveModule()
{
    std::vector<uint8_t> out(20, 0);
    std::memcpy(out.data(), "test tone", 9);
    constexpr int SAMPLE_BYTES = 64;
    for (int s = 0; s < 31; ++s) {
        std::vector<uint8_t> header(30, 0);
        if (s == 0) {
            std::memcpy(header.data(), "square", 6);
            header[22] = 0;
            header[23] = SAMPLE_BYTES / 2;  // length in words, big-endian
            header[25] = 64;                // volume
            header[26] = 0;
            header[27] = 0;  // loop start
            header[28] = 0;
            header[29] = SAMPLE_BYTES / 2;  // loop length: the whole sample loops
        } else {
            header[29] = 1;
        }
        out.insert(out.end(), header.begin(), header.end());
    }
    out.push_back(1);    // song length
    out.push_back(127);  // restart byte
    out.push_back(0);    // order 0 = pattern 0
    out.insert(out.end(), 127, 0);
    PutTag(out, "M.K.");
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1 at period 428 (C-2).
    pattern[0] = (0 << 4) | (428 >> 8);
    pattern[1] = 428 & 0xFF;
    pattern[2] = (1 << 4);
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < SAMPLE_BYTES; ++i) out.push_back(static_cast<uint8_t>(i < SAMPLE_BYTES / 2 ? 100 : -100));
    return out;
}

}  // namespace sound_fixtures
