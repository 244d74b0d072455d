#pragma once
// Decoded audio as the mixer reads it: interleaved float frames (1 or 2 channels) at the
// source's own rate, read front to back and rewound for loops.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPcmSource {
public:
    virtual ~TPcmSource() = default;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Frames in the whole sound, or -1 when the format cannot tell.
    virtual int64_t LengthFrames() const = 0;
    // Reads up to frames frames into out (frames x Channels() floats); 0 at the end.
    virtual int64_t Read(float* out, int64_t frames) = 0;
    // Back to the first frame; false when the decoder cannot seek.
    virtual bool Rewind() = 0;

protected:
    int sampleRate_ = 0;
    int channels_ = 0;
};

// A whole sound decoded into memory.
struct TPcmData {
    int SampleRate = 0;
    int Channels = 0;
    std::vector<float> Samples;  // interleaved

    int64_t Frames() const { return Channels > 0 ? static_cast<int64_t>(Samples.size()) / Channels : 0; }
};

// The sound formats this layer reads.
enum class TSoundFormat { Unknown, Wav, Vorbis, Module };

// Picks the format from the file's first bytes (RIFF/WAVE, OggS); tracker modules have no
// common signature, so they are known by their name's extension (".it", ".xm", ".s3m", ".mod").
TSoundFormat DetectSoundFormat(const std::vector<uint8_t>& bytes, const std::string& name);

// Opens a decoder over encoded bytes that it shares. Null, with the reason in error, when the
// data is not a sound it can read.
std::unique_ptr<TPcmSource> OpenPcmSource(std::shared_ptr<const std::vector<uint8_t>> bytes, TSoundFormat format,
                                          std::string& error);
// A decoder over a sound already in memory.
std::unique_ptr<TPcmSource> OpenPcmSource(std::shared_ptr<const TPcmData> data);

// Reads a decoder to its end; stops at maxFrames so a file that claims to be endless cannot
// exhaust memory.
TPcmData DecodeAll(TPcmSource& source, int64_t maxFrames);
