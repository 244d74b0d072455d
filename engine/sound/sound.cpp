/*
 * Loads sounds through a shared cache and plays them on channels of the platform's audio system.
 * PlaySound goes through CueSound and TSound::Cue, so the volume is set while the channel is still
 * paused. Two settings silence it: ServerFlag makes CueSound and PlaySound return null, while
 * IsServer together with GameEngineExists makes Load give sounds without audio data.
 */
#include "engine/sound/sound.h"

#include "engine/log.h"
#include "engine/sound/sound_settings.h"
#include "platform/stream.h"
#include "platform/text.h"

TSoundSettings& SoundSettings()
{
    static TSoundSettings settings;
    return settings;
}

std::map<TSoundCacheKey, Ref<TSound>>& SoundCache()
{
    static std::map<TSoundCacheKey, Ref<TSound>> cache;
    return cache;
}

Ref<TSound> TSound::Load(const std::string& path, int flags)
{
    auto& cache = SoundCache();
    if (auto found = cache.find({path, flags}); found != cache.end()) {
        Log("Found sound in cache '" + path + "'.", 3);
        return found->second;
    }
    auto stream = OpenStream(path, true, false);
    // The file must open on a server engine too, so a missing sound fails there as well instead of
    // giving a silent one.
    if (!stream) return nullptr;

    const TSoundSettings& settings = SoundSettings();
    auto sound = std::make_shared<TSound>();
    sound->URL = path;
    if (settings.GameEngineExists && settings.IsServer == 0) {
        // The file is read once, here; the platform decodes from these bytes.
        std::vector<uint8_t> bytes;
        try {
            bytes = stream->ReadAll();
        } catch (const std::exception&) {
            return nullptr;
        }
        std::string error;
        sound->_sound = TAudioSound::FromBytes(std::move(bytes), path, flags, error);
        if (!sound->_sound) Log("Sound " + path + ": " + error, 2);
    }
    stream->Close();

    // A server engine skips decoding, so an empty _sound is expected there and gets cached.
    // Elsewhere it means a failed load, which is not cached, so the next call tries the file
    // again.
    const bool serverEngine = settings.GameEngineExists && settings.IsServer != 0;
    if (!sound->_sound && !serverEngine) return nullptr;
    cache[{path, flags}] = sound;
    return sound;
}

Ref<TAudioChannel> TSound::Play(Ref<TAudioChannel> channel)
{
    // A sound without audio data still gives a channel, so the caller can set its volume without a
    // null check.
    if (!_sound) return std::make_shared<TAudioChannel>();
    return TAudioSystem::Current().Play(_sound, std::move(channel));
}

Ref<TAudioChannel> TSound::Cue(Ref<TAudioChannel> channel)
{
    if (!_sound) return std::make_shared<TAudioChannel>();
    return TAudioSystem::Current().Cue(_sound, std::move(channel));
}

Ref<TSound> LoadSound(const std::string& path, int flags)
{
    auto sound = TSound::Load(path, flags);
    if (!sound) {
        Log("Unable to load sound \"" + path + "\"", 1);
        return nullptr;
    }
    Log("Loaded sound file " + path, 3);
    return sound;
}

Ref<TAudioChannel> CueSound(const Ref<TSound>& sound, Ref<TAudioChannel> channel)
{
    if (SoundSettings().ServerFlag == 1 || !sound) return nullptr;
    return sound->Cue(std::move(channel));
}

Ref<TAudioChannel> PlaySound(const Ref<TSound>& sound, Ref<TAudioChannel> channel)
{
    if (SoundSettings().ServerFlag == 1 || !sound) return nullptr;
    // Noted before the move below, after which channel no longer tells whether the caller passed
    // one.
    const bool ownChannel = channel != nullptr;
    auto playing = CueSound(sound, std::move(channel));
    // A caller's own channel keeps its volume; a new one gets half of SFXVolume, so 0.8 gives 0.4.
    if (!ownChannel) playing->SetVolume(SoundSettings().SFXVolume * 0.5f);
    playing->SetPaused(false);
    return playing;
}

Ref<TAudioChannel> PlaySoundA(const Ref<TSound>& sound, Ref<TAudioChannel> channel)
{
    return PlaySound(sound, std::move(channel));
}

std::string AudioDriverFromSetting(const std::string& setting)
{
    const std::vector<std::string> drivers = TAudioSystem::DriverNames();
    for (const std::string& driver : drivers)
        if (EqualsIgnoreCase(driver, setting)) return driver;
    // The first listed driver is the fallback, which requires a list that is not empty.
    return drivers.front();
}

int CreateAudio(const std::string& driverSetting)
{
    try {
        const std::string driver = AudioDriverFromSetting(driverSetting);
        if (!TAudioSystem::SelectDriver(driver)) return 0;
        // Selecting can succeed and still leave another driver in use; comparing names detects
        // that, and it counts as success.
        if (const std::string& inUse = TAudioSystem::Current().DriverName(); inUse != driver)
            Log("No sound device could be opened, so nothing is heard: the audio driver in use is \"" + inUse + "\".", 2);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}
