/*
 * Turns sound bytes into a TAudioSound and opens decoders for it. Load fetches the bytes for
 * FromBytes, which detects the format, then decodes a WAV whole or keeps other data encoded after
 * one trial opening. A sound it returns has either pcm_ or encoded_ set, and OpenSource chooses by
 * that.
 */
#include "platform/sound/audio.h"

#include "platform/sound/wav_decoder.h"
#include "platform/stream.h"

Ref<TAudioSound> TAudioSound::Load(const std::string& url, int flags, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!LoadBytes(url, bytes)) {
        error = "cannot open " + url;
        return nullptr;
    }
    return FromBytes(std::move(bytes), url, flags, error);
}

Ref<TAudioSound> TAudioSound::FromBytes(std::vector<uint8_t> bytes, const std::string& name, int flags, std::string& error)
{
    auto sound = std::make_shared<TAudioSound>();
    sound->flags_ = flags;
    // Detection has to come before the stream case below, which moves the bytes away.
    sound->format_ = DetectSoundFormat(bytes, name);
    switch (sound->format_) {
    case TSoundFormat::Unknown:
        error = "unknown sound format";
        return nullptr;
    case TSoundFormat::Wav: {
        auto pcm = std::make_shared<TPcmData>();
        if (!DecodeWav(bytes, *pcm, error)) return nullptr;
        sound->sampleRate_ = pcm->SampleRate;
        sound->channels_ = pcm->Channels;
        sound->lengthFrames_ = pcm->Frames();
        sound->pcm_ = std::move(pcm);
        return sound;
    }
    case TSoundFormat::Vorbis:
    case TSoundFormat::Module: {
        auto encoded = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        // Opening a decoder once proves the data is readable and tells its layout.
        auto source = OpenPcmSource(encoded, sound->format_, error);
        if (!source) return nullptr;
        sound->sampleRate_ = source->SampleRate();
        sound->channels_ = source->Channels();
        sound->lengthFrames_ = source->LengthFrames();
        sound->encoded_ = std::move(encoded);
        return sound;
    }
    }
    return nullptr;
}

int64_t TAudioSound::LengthMs() const
{
    if (lengthFrames_ < 0 || sampleRate_ <= 0) return -1;
    // 66150 frames at 44100 Hz give 1500 ms; a fraction of a millisecond is cut off.
    return lengthFrames_ * 1000 / sampleRate_;
}

std::unique_ptr<TPcmSource> TAudioSound::OpenSource() const
{
    if (pcm_) return OpenPcmSource(pcm_);
    // The reason for a failure is dropped here; the caller sees only null, and the mixer then ends
    // the channel.
    std::string ignored;
    return OpenPcmSource(encoded_, format_, ignored);
}
