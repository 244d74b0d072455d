#pragma once
// The game's sound resource: a platform sound loaded once per path and flags and shared,
// with the calls the rest of the program plays sounds through. A server process hands out
// silent sounds and plays nothing, so callers need no special case.
#include "platform/sound/audio.h"

#include <map>
#include <string>
#include <utility>

class TSound : public TObject {
public:
    Ref<TAudioSound> _sound;  // null on a server
    std::string URL;

    static Ref<TSound> Load(const std::string& path, int flags);
    Ref<TAudioChannel> Play(Ref<TAudioChannel> channel);
    Ref<TAudioChannel> Cue(Ref<TAudioChannel> channel);
};

// Keyed by the path text (case-sensitive) and the flags: a file used both as a one-shot
// effect and as looping music is two sounds.
using TSoundCacheKey = std::pair<std::string, int>;
std::map<TSoundCacheKey, Ref<TSound>>& SoundCache();

// TSound::Load with its log lines; null when the sound cannot be loaded.
Ref<TSound> LoadSound(const std::string& path, int flags);
// The channel playing the sound (on the given channel, or a new one at the effects volume),
// null on a hosting process or for no sound.
Ref<TAudioChannel> PlaySound(const Ref<TSound>& sound, Ref<TAudioChannel> channel = nullptr);
Ref<TAudioChannel> PlaySoundA(const Ref<TSound>& sound, Ref<TAudioChannel> channel = nullptr);
// A paused channel holding the sound, or null like PlaySound.
Ref<TAudioChannel> CueSound(const Ref<TSound>& sound, Ref<TAudioChannel> channel = nullptr);

// The audio driver an `Audio:Driver` setting names: a driver of the sound layer by its name
// (without regard to case), else the sound device's driver; so the shipped "audio" and a name
// an older version wrote mean the device.
std::string AudioDriverFromSetting(const std::string& setting);
// Starts the driver the setting names, and logs it when no sound device opened for it (the
// null device plays instead); 1 on success, else 0.
int CreateAudio(const std::string& driverSetting);
