/*
 * Sums the playing channels into one stereo block. Mix clears the block, works out a gain for each
 * channel that is neither stopped nor paused, and hands it to MixChannelLocked, which pulls source
 * frames through NextFrame and resamples them to the output rate. A channel whose source runs dry
 * is marked as not playing, and Mix then drops it from the active list. The interpolation state
 * lives in the channel's voice, so one block continues where the last one stopped.
 */
#include "platform/sound/audio.h"

#include "platform/sound/audio_internal.h"

#include <algorithm>

namespace {

constexpr std::size_t INPUT_BLOCK_FRAMES = 1024;

// Takes the next source frame as stereo; at the end a looping sound starts over.
bool NextFrame(TChannelVoice& voice, bool loops, int64_t& position, float frame[2])
{
    TPcmSource& source = *voice.Source;
    const int channels = source.Channels();
    if (voice.InputPos >= voice.InputFrames) {
        voice.Input.resize(INPUT_BLOCK_FRAMES * channels);
        int64_t got = source.Read(voice.Input.data(), INPUT_BLOCK_FRAMES);
        // Rewinding is tried once per call, so a looping source that has no frames at all returns
        // false instead of spinning here with the lock held.
        if (got == 0 && loops && source.Rewind()) {
            position = 0;
            got = source.Read(voice.Input.data(), INPUT_BLOCK_FRAMES);
        }
        if (got == 0) return false;
        voice.InputFrames = static_cast<std::size_t>(got);
        voice.InputPos = 0;
    }
    const float* in = voice.Input.data() + voice.InputPos * channels;
    frame[0] = in[0];
    // Mono goes to both sides; channels past the second are not used.
    frame[1] = channels > 1 ? in[1] : in[0];
    ++voice.InputPos;
    ++position;
    return true;
}

}  // namespace

void TAudioSystem::MixChannelLocked(TAudioChannel& channel, float* stereo, int frames, float gain)
{
    // Cue opens the voice beforehand when there is a device; a channel that has none gets it here,
    // with the decoder opened under the lock.
    if (!channel.voice_) {
        channel.voice_ = std::make_unique<TChannelVoice>();
        channel.voice_->Source = channel.sound_->OpenSource();
    }
    TChannelVoice& voice = *channel.voice_;
    if (!voice.Source || voice.Source->SampleRate() <= 0) {
        channel.playing_ = false;
        return;
    }
    const bool loops = channel.sound_->Loops();
    if (!voice.Primed) {
        if (!NextFrame(voice, loops, channel.positionFrames_, voice.Current)) {
            channel.playing_ = false;
            return;
        }
        // A sound of a single frame has no neighbour, so that frame serves as both ends of the
        // interpolation.
        if (!NextFrame(voice, loops, channel.positionFrames_, voice.Next)) std::copy_n(voice.Current, 2, voice.Next);
        voice.Primed = true;
    }
    // Linear interpolation between neighbouring source frames brings any rate to ours; the
    // channel's playback rate speeds the walk through the source up or slows it down.
    const double step = static_cast<double>(voice.Source->SampleRate()) * channel.rate_ / outputRate_;
    for (int i = 0; i < frames; ++i) {
        // A 22050 Hz source at rate 1 has a step of 0.5 into 44100 Hz: Frac goes 0, 0.5, 1.0,
        // giving Current, then the midpoint, then a move to the next pair. A step above 1 can take
        // several source frames for one output frame.
        while (voice.Frac >= 1.0) {
            std::copy_n(voice.Next, 2, voice.Current);
            if (!NextFrame(voice, loops, channel.positionFrames_, voice.Next)) {
                channel.playing_ = false;
                return;
            }
            voice.Frac -= 1.0;
        }
        const float t = static_cast<float>(voice.Frac);
        stereo[i * 2] += (voice.Current[0] + (voice.Next[0] - voice.Current[0]) * t) * gain;
        stereo[i * 2 + 1] += (voice.Current[1] + (voice.Next[1] - voice.Current[1]) * t) * gain;
        voice.Frac += step;
    }
}

void TAudioSystem::Mix(float* stereo, int frames)
{
    std::fill_n(stereo, frames * 2, 0.0f);
    std::lock_guard lock(AudioMutex());
    if (master_->paused_) return;
    for (auto& channel : active_) {
        if (!channel->playing_ || channel->paused_) continue;
        const TAudioChannelGroup* group = channel->group_.get();
        if (group && group->paused_) continue;
        float gain = channel->volume_ * master_->volume_;
        // A channel put in the master group explicitly must not have the master volume applied
        // twice: at 0.5 it would come out at 0.25.
        if (group && group != master_.get()) gain *= group->volume_;
        MixChannelLocked(*channel, stereo, frames, gain);
    }
    std::erase_if(active_, [](const Ref<TAudioChannel>& c) { return !c->playing_; });
    // Two channels at 0.8 add up to 1.6; the clamp keeps the sum within what the 16-bit conversion
    // in the output can hold.
    for (int i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}
