/*
 * Reads and changes the state of channels and groups under the one audio lock. Nothing moves a
 * clock-driven channel in the background: SyncToClockLocked adds the time since its last call to
 * the played total. Methods that report progress or change pause, rate or group therefore call it
 * first, so that elapsed time counts under the state that held while it passed. With a real device
 * that sync returns at once, and the mixer moves the position instead.
 */
#include "platform/sound/audio.h"

#include "platform/clock.h"
#include "platform/sound/audio_internal.h"

#include <cmath>

namespace {

float ClampVolume(float volume)
{
    if (!(volume > 0.0f)) return 0.0f;  // also NaN
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace

std::mutex& AudioMutex()
{
    // This mutex is not recursive: code that holds it may call the Locked methods, but a public
    // method that locks again would deadlock.
    static std::mutex mutex;
    return mutex;
}

float TAudioChannelGroup::Volume() const
{
    std::lock_guard lock(AudioMutex());
    return volume_;
}

void TAudioChannelGroup::SetVolume(float volume)
{
    std::lock_guard lock(AudioMutex());
    volume_ = ClampVolume(volume);
}

bool TAudioChannelGroup::Paused() const
{
    std::lock_guard lock(AudioMutex());
    return paused_;
}

void TAudioChannelGroup::SetPaused(bool paused)
{
    TAudioSystem& system = TAudioSystem::Current();
    std::lock_guard lock(AudioMutex());
    // Channels on the clock must count the time played so far under the old state.
    for (auto& channel : system.active_) channel->SyncToClockLocked();
    paused_ = paused;
}

void TAudioChannelGroup::Stop()
{
    TAudioSystem& system = TAudioSystem::Current();
    std::lock_guard lock(AudioMutex());
    // Channels in other groups play on when the master group is stopped, whereas a master pause
    // holds them too. Stopped channels stay listed until the next Mix or Cue sweeps them out.
    const bool master = this == system.master_.get();
    for (auto& channel : system.active_)
        if (channel->group_.get() == this || (master && !channel->group_)) channel->playing_ = false;
}

TAudioChannel::TAudioChannel() = default;
TAudioChannel::~TAudioChannel() = default;

bool TAudioChannel::GroupPausedLocked() const
{
    if (group_ && group_->paused_) return true;
    return TAudioSystem::Current().MasterGroup()->paused_;
}

void TAudioChannel::SyncToClockLocked()
{
    // Only Cue sets playing_, and it sets sound_ with it, so sound_ is not null past this line.
    if (!clockDriven_ || !playing_) return;
    const int64_t now = MilliSecs();
    if (!paused_ && !GroupPausedLocked() && now > clockMark_) playedMs_ += static_cast<double>(now - clockMark_) * rate_;
    // The mark moves during a pause as well, so paused time is dropped instead of being counted on
    // resume.
    clockMark_ = now;
    const int64_t rate = sound_->SampleRate();
    const int64_t lengthMs = sound_->LengthMs();
    auto ms = static_cast<int64_t>(playedMs_);
    // A looping sound of 1000 ms with 1500 ms played gives 1500 % 1000 = 500 ms, which at 44100 Hz
    // is frame 22050. An unknown length (-1) never ends here, and a loop of 0 ms ends instead of
    // dividing by zero.
    if (lengthMs >= 0 && ms >= lengthMs) {
        if (sound_->Loops() && lengthMs > 0) {
            ms %= lengthMs;
        } else {
            playing_ = false;
            ms = lengthMs;
        }
    }
    positionFrames_ = ms * rate / 1000;
}

bool TAudioChannel::Playing()
{
    std::lock_guard lock(AudioMutex());
    SyncToClockLocked();
    return playing_;
}

bool TAudioChannel::Paused()
{
    std::lock_guard lock(AudioMutex());
    return paused_;
}

float TAudioChannel::Volume()
{
    std::lock_guard lock(AudioMutex());
    return volume_;
}

int64_t TAudioChannel::PositionMs()
{
    std::lock_guard lock(AudioMutex());
    SyncToClockLocked();
    if (!sound_ || sound_->SampleRate() <= 0) return 0;
    return positionFrames_ * 1000 / sound_->SampleRate();
}

Ref<TAudioSound> TAudioChannel::Sound()
{
    std::lock_guard lock(AudioMutex());
    return sound_;
}

Ref<TAudioChannelGroup> TAudioChannel::Group()
{
    std::lock_guard lock(AudioMutex());
    return group_;
}

void TAudioChannel::SetPaused(bool paused)
{
    std::lock_guard lock(AudioMutex());
    SyncToClockLocked();
    paused_ = paused;
}

void TAudioChannel::SetVolume(float volume)
{
    std::lock_guard lock(AudioMutex());
    volume_ = ClampVolume(volume);
}

float TAudioChannel::Rate()
{
    std::lock_guard lock(AudioMutex());
    return rate_;
}

void TAudioChannel::SetRate(float rate)
{
    // The negated comparison also catches NaN. An infinite rate would make the mixer's step
    // infinite, and its catch-up loop would never finish on a looping sound.
    if (!(rate > 0.0f) || !std::isfinite(rate)) return;
    std::lock_guard lock(AudioMutex());
    // Time played so far on the clock counts at the old rate.
    SyncToClockLocked();
    rate_ = rate;
}

void TAudioChannel::Stop()
{
    std::lock_guard lock(AudioMutex());
    SyncToClockLocked();
    playing_ = false;
}

void TAudioChannel::SetGroup(Ref<TAudioChannelGroup> group)
{
    std::lock_guard lock(AudioMutex());
    SyncToClockLocked();
    group_ = std::move(group);
}
