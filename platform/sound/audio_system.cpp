/*
 * Owns the current system, its list of active channels and its output device. SelectDriver
 * replaces the system, Current creates a null one on demand and Shutdown destroys it. Cue puts a
 * channel on the active list, and the mixer or a later Cue takes it off once it has ended.
 */
#include "platform/sound/audio.h"

#include "platform/clock.h"
#include "platform/sound/audio_internal.h"
#include "platform/sound/audio_output.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr const char* DRIVER_DEVICE = "OpenAL";
constexpr const char* DRIVER_NULL = "Null";

std::unique_ptr<TAudioSystem>& CurrentSystem()
{
    // The lock must outlive the system, whose destruction at exit still takes it.
    AudioMutex();
    static std::unique_ptr<TAudioSystem> system;
    return system;
}

}  // namespace

TAudioSystem::TAudioSystem(const std::string& driverName)
    : chosenName_(driverName), driverName_(driverName), master_(std::make_shared<TAudioChannelGroup>())
{
}

TAudioSystem::~TAudioSystem()
{
    output_.reset();  // joins the output thread before the channels go
    // Taken only after the output is gone: its thread needs this lock to finish a Mix, so joining
    // it with the lock held would deadlock.
    std::lock_guard lock(AudioMutex());
    StopAllLocked();
}

std::vector<std::string> TAudioSystem::DriverNames() { return {DRIVER_DEVICE, DRIVER_NULL}; }

bool TAudioSystem::SelectDriver(const std::string& name)
{
    const bool device = strcasecmp(name.c_str(), DRIVER_DEVICE) == 0;
    if (!device && strcasecmp(name.c_str(), DRIVER_NULL) != 0) return false;
    const char* canonical = device ? DRIVER_DEVICE : DRIVER_NULL;
    auto& current = CurrentSystem();
    // The name asked for is compared, not the driver in use, so choosing "OpenAL" again after it
    // fell back to the null device does not try the device a second time.
    if (current && current->chosenName_ == canonical) return true;
    current.reset();
    std::unique_ptr<TAudioSystem> system(new TAudioSystem(canonical));
    // The output starts pulling from this system before it becomes the current one, so mixing code
    // must use the system it is called on and not Current().
    if (device) system->output_ = OpenOpenALOutput(*system);
    if (device && !system->output_) system->driverName_ = DRIVER_NULL;
    current = std::move(system);
    return true;
}

TAudioSystem& TAudioSystem::Current()
{
    auto& current = CurrentSystem();
    if (!current) current.reset(new TAudioSystem(DRIVER_NULL));
    return *current;
}

void TAudioSystem::Shutdown() { CurrentSystem().reset(); }

void TAudioSystem::StopAllLocked()
{
    // Callers may still hold these channels after the list is cleared, so each one has to be told
    // that it no longer plays.
    for (auto& channel : active_) channel->playing_ = false;
    active_.clear();
}

Ref<TAudioChannel> TAudioSystem::Cue(const Ref<TAudioSound>& sound, Ref<TAudioChannel> channel)
{
    if (!sound) return nullptr;
    if (!channel) channel = std::make_shared<TAudioChannel>();
    // Opening a stream's decoder parses the file; do it before the mixer has to wait for it.
    std::unique_ptr<TChannelVoice> voice;
    if (HasDevice()) {
        voice = std::make_unique<TChannelVoice>();
        voice->Source = sound->OpenSource();
    }
    std::lock_guard lock(AudioMutex());
    // Channels that ended on the clock leave the list here; the mixer drops its own.
    for (auto& other : active_) other->SyncToClockLocked();
    std::erase_if(active_, [](const Ref<TAudioChannel>& c) { return !c->playing_; });

    // Volume and group are not reset, so what the caller set on the channel earlier also holds for
    // the new sound.
    channel->sound_ = sound;
    channel->playing_ = true;
    channel->paused_ = true;
    channel->positionFrames_ = 0;
    channel->rate_ = 1.0f;
    channel->clockDriven_ = !HasDevice();
    channel->clockMark_ = MilliSecs();
    channel->playedMs_ = 0;
    // The old voice is replaced under the lock, so the mixer cannot be reading from it at that
    // moment.
    channel->voice_ = std::move(voice);
    // A channel cued again may still be listed, and a second entry would be mixed twice in every
    // block.
    if (std::find(active_.begin(), active_.end(), channel) == active_.end()) active_.push_back(channel);
    return channel;
}

Ref<TAudioChannel> TAudioSystem::Play(const Ref<TAudioSound>& sound, Ref<TAudioChannel> channel)
{
    channel = Cue(sound, std::move(channel));
    // Cue has released the lock by now, and SetPaused takes it again. Its sync still sees the
    // channel as paused, so the time between the two calls is not counted as played.
    if (channel) channel->SetPaused(false);
    return channel;
}

Ref<TAudioChannelGroup> TAudioSystem::CreateChannelGroup() { return std::make_shared<TAudioChannelGroup>(); }

int TAudioSystem::PlayingChannelCount()
{
    std::lock_guard lock(AudioMutex());
    int count = 0;
    for (auto& channel : active_) {
        // Without a device nothing else may have noticed that a sound ran out, so the clock is
        // applied before counting.
        channel->SyncToClockLocked();
        if (channel->playing_) ++count;
    }
    return count;
}
