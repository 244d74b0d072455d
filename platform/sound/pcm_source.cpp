/*
 * Tells sound formats apart and opens the matching source of frames. DetectSoundFormat checks the
 * leading bytes, then the name's extension; one OpenPcmSource passes encoded bytes to the Vorbis
 * or module decoder, the other wraps decoded samples in a TMemoryPcmSource. DecodeAll drains a
 * source into one block. Positions and counts are in frames, multiplied by the channel count to
 * index samples.
 */
#include "platform/sound/pcm_source.h"

#include "platform/sound/module_decoder.h"
#include "platform/sound/vorbis_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

class TMemoryPcmSource : public TPcmSource {
public:
    // The samples are shared and const while pos_ belongs to each source, so several channels can
    // play one sound at different places.
    explicit TMemoryPcmSource(std::shared_ptr<const TPcmData> data) : data_(std::move(data))
    {
        sampleRate_ = data_->SampleRate;
        channels_ = data_->Channels;
    }

    int64_t LengthFrames() const override { return data_->Frames(); }

    int64_t Read(float* out, int64_t frames) override
    {
        // With 10 frames left, a request for 1024 returns 10 and the next returns 0, which the
        // mixer takes as the end.
        const int64_t count = std::min(frames, data_->Frames() - pos_);
        std::copy_n(data_->Samples.data() + pos_ * channels_, count * channels_, out);
        pos_ += count;
        return count;
    }

    bool Rewind() override
    {
        pos_ = 0;
        return true;
    }

private:
    std::shared_ptr<const TPcmData> data_;
    int64_t pos_ = 0;
};

std::string LowerExtension(const std::string& name)
{
    const auto slash = name.find_last_of("/\\:");
    const auto dot = name.find_last_of('.');
    // A dot before the last separator belongs to a folder: "a.b/song" has no extension, while
    // "pak::music/Song.XM" gives "xm".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

TSoundFormat DetectSoundFormat(const std::vector<uint8_t>& bytes, const std::string& name)
{
    // The size test comes first so that neither comparison reads past the end of a short file.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return TSoundFormat::Wav;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return TSoundFormat::Vorbis;
    const std::string extension = LowerExtension(name);
    // Modules are recognised by name alone, so a module passed in without its extension is
    // reported as unknown.
    if (extension == "it" || extension == "xm" || extension == "s3m" || extension == "mod") return TSoundFormat::Module;
    return TSoundFormat::Unknown;
}

std::unique_ptr<TPcmSource> OpenPcmSource(std::shared_ptr<const std::vector<uint8_t>> bytes, TSoundFormat format,
                                          std::string& error)
{
    switch (format) {
    case TSoundFormat::Vorbis: return OpenVorbisSource(std::move(bytes), error);
    case TSoundFormat::Module: return OpenModuleSource(*bytes, error);
    // WAV data is decoded whole when loaded and played through the other overload, so here it
    // counts as an error.
    case TSoundFormat::Wav:
    case TSoundFormat::Unknown: break;
    }
    error = "not a streamable sound format";
    return nullptr;
}

std::unique_ptr<TPcmSource> OpenPcmSource(std::shared_ptr<const TPcmData> data)
{
    return std::make_unique<TMemoryPcmSource>(std::move(data));
}

TPcmData DecodeAll(TPcmSource& source, int64_t maxFrames)
{
    TPcmData out;
    out.SampleRate = source.SampleRate();
    out.Channels = source.Channels();
    constexpr int64_t BLOCK = 4096;
    int64_t frames = 0;
    while (frames < maxFrames) {
        const int64_t want = std::min(BLOCK, maxFrames - frames);
        out.Samples.resize(static_cast<std::size_t>((frames + want) * out.Channels));
        const int64_t got = source.Read(out.Samples.data() + frames * out.Channels, want);
        frames += got;
        // A short read is taken as the end, so a source must fill the request while it still has
        // frames. With 5000 frames and a limit of 10000, the reads give 4096 and then 904, and the
        // buffer is trimmed to 5000.
        if (got < want) break;
    }
    out.Samples.resize(static_cast<std::size_t>(frames * out.Channels));
    return out;
}
