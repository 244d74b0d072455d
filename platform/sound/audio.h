#pragma once
// The sound layer the engine plays through: a system whose output driver is chosen by name,
// sounds (decoded into memory) and streams (decoded while they play), channels with cue,
// pause, volume, playback rate and stop, and channel groups. Without a sound device the null device keeps
// every channel's state and moves its position along the program clock, so the game (and the
// tests) behave the same with and without sound hardware.
#include "platform/object.h"
#include "platform/sound/pcm_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sound flags.
inline constexpr int SOUND_LOOP = 1;  // starts again from the beginning when it ends

// A loaded sound. WAV files are decoded once into memory; Ogg Vorbis and tracker modules stay
// encoded in memory and every channel decodes its own copy while it plays (a stream).
class TAudioSound : public TObject {
public:
    // Reads a url through OpenStream ("pak::" and disk paths). Null, with the reason in
    // error, when it cannot be read or is not a sound this layer decodes.
    static Ref<TAudioSound> Load(const std::string& url, int flags, std::string& error);
    // The same from bytes already read; name gives the extension that tracker modules need.
    static Ref<TAudioSound> FromBytes(std::vector<uint8_t> bytes, const std::string& name, int flags, std::string& error);

    int Flags() const { return flags_; }
    bool Loops() const { return (flags_ & SOUND_LOOP) != 0; }
    bool IsStream() const { return encoded_ != nullptr; }
    TSoundFormat Format() const { return format_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    int64_t LengthFrames() const { return lengthFrames_; }  // -1 when the format cannot tell
    int64_t LengthMs() const;                               // -1 when unknown

    // A fresh decoder at the first frame.
    std::unique_ptr<TPcmSource> OpenSource() const;

private:
    int flags_ = 0;
    TSoundFormat format_ = TSoundFormat::Unknown;
    std::shared_ptr<const TPcmData> pcm_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int64_t lengthFrames_ = -1;
};

// Channels in a group share its volume and pause; the system's master group holds every
// channel that has no group of its own.
class TAudioChannelGroup : public TObject {
public:
    float Volume() const;
    void SetVolume(float volume);  // clamped to 0..1
    bool Paused() const;
    void SetPaused(bool paused);
    void Stop();  // stops every channel of the group

private:
    friend class TAudioSystem;
    friend class TAudioChannel;
    float volume_ = 1.0f;
    bool paused_ = false;
};

struct TChannelVoice;

// One playing sound. A channel made by the caller plays nothing until a sound is cued on
// it; playing another sound on a channel replaces what it played. A paused channel still
// counts as playing; a channel that ended or was stopped does not.
class TAudioChannel : public TObject {
public:
    TAudioChannel();
    ~TAudioChannel() override;

    bool Playing();
    bool Paused();
    float Volume();
    int64_t PositionMs();
    Ref<TAudioSound> Sound();
    Ref<TAudioChannelGroup> Group();

    void SetPaused(bool paused);
    void SetVolume(float volume);  // clamped to 0..1
    float Rate();
    // Playback speed as a multiple of the sound's own rate, which moves its pitch with it (2:
    // twice as fast, an octave higher). A rate that is not a positive number changes nothing.
    // Cueing a sound on the channel starts it at 1 again.
    void SetRate(float rate);
    void Stop();
    void SetGroup(Ref<TAudioChannelGroup> group);  // null: the master group

private:
    friend class TAudioSystem;
    friend class TAudioChannelGroup;
    void SyncToClockLocked();
    bool GroupPausedLocked() const;

    Ref<TAudioSound> sound_;
    Ref<TAudioChannelGroup> group_;
    float volume_ = 1.0f;
    float rate_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    int64_t positionFrames_ = 0;
    // Null device: position follows the clock, times the rate, while the channel plays
    // un-paused.
    bool clockDriven_ = false;
    int64_t clockMark_ = 0;
    double playedMs_ = 0;
    // Real device: the decoder and resampler the mixer reads through.
    std::unique_ptr<TChannelVoice> voice_;
};

class TAudioOutput;

// The sound system: one per process, on the driver chosen by name.
class TAudioSystem {
public:
    // "OpenAL": the machine's sound device through OpenAL, or the null device when none
    // opens, which is then the driver in use; "Null": the null device, silent. Names compare
    // without regard to case. Choosing another driver stops every channel of the old one;
    // choosing the same again keeps it as it is. False for a name it does not know.
    static bool SelectDriver(const std::string& name);
    // Every driver there is, the sound device's first.
    static std::vector<std::string> DriverNames();
    // The current system; the null device until a driver is chosen.
    static TAudioSystem& Current();
    // Stops every channel and closes the device (at exit; a later use starts the null device).
    static void Shutdown();

    ~TAudioSystem();

    // The driver in use: "Null" also when "OpenAL" was chosen and no sound device opened.
    const std::string& DriverName() const { return driverName_; }
    // The driver SelectDriver was asked for last ("Null" before any).
    const std::string& ChosenDriverName() const { return chosenName_; }
    bool HasDevice() const { return output_ != nullptr; }
    int OutputRate() const { return outputRate_; }

    // Puts the sound on the channel (a new one when null), paused at its first frame.
    Ref<TAudioChannel> Cue(const Ref<TAudioSound>& sound, Ref<TAudioChannel> channel);
    // Cue, then un-pause.
    Ref<TAudioChannel> Play(const Ref<TAudioSound>& sound, Ref<TAudioChannel> channel);
    const Ref<TAudioChannelGroup>& MasterGroup() const { return master_; }
    Ref<TAudioChannelGroup> CreateChannelGroup();
    int PlayingChannelCount();

    // Adds every playing channel into frames of interleaved stereo at OutputRate (called by
    // the output's thread).
    void Mix(float* stereo, int frames);

private:
    friend class TAudioChannelGroup;
    explicit TAudioSystem(const std::string& driverName);
    void StopAllLocked();
    void MixChannelLocked(TAudioChannel& channel, float* stereo, int frames, float gain);

    std::string chosenName_;
    std::string driverName_;
    int outputRate_ = 44100;
    Ref<TAudioChannelGroup> master_;
    std::vector<Ref<TAudioChannel>> active_;
    std::unique_ptr<TAudioOutput> output_;
};
