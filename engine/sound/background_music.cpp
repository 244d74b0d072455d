#include "engine/sound/background_music.h"

#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "platform/clock.h"

#include <algorithm>

namespace {

// Volume a track gains or loses per update: a full cross-fade takes 50 updates.
constexpr float BGM_FADE_STEP = 0.02f;

void RetireCurrentTrack()
{
    if (!BGMChannel) return;
    auto previous = std::make_shared<TPreviousBGM>();
    previous->_channel = BGMChannel;
    previous->_volume = BGMVolume;
    PreviousBGMList.push_back(std::move(previous));
}

}  // namespace

Ref<TAudioChannel> BGMChannel;
float BGMVolume = 1.0f;
std::string BGMPath;
float BGMSoundSourceScale = 1.0f;
float BGMEffectScale = 1.0f;
float BGMFadeFrom = 1.0f;
float BGMFadeTo = 1.0f;
float BGMFadeDuration = 1.0f;
int64_t BGMFadeStart = 0;
float BGMFadeFactor = 1.0f;
std::list<Ref<TPreviousBGM>> PreviousBGMList;

void PlayBGM(const std::string& path)
{
    if (SoundSettings().ServerFlag == 1 || path.empty() || path == BGMPath) return;
    // Load first: a track that fails to load must not take the playing one with it.
    auto sound = LoadSound(path, SOUND_LOOP);
    if (!sound) return;
    RetireCurrentTrack();
    // Cued silent and then started, so the track is never heard at the effects volume.
    auto channel = CueSound(sound, nullptr);
    channel->SetVolume(0.0f);
    channel->SetPaused(false);
    BGMChannel = channel;
    BGMVolume = 0.0f;
    BGMSoundSourceScale = 1.0f;
    BGMPath = path;
}

void StopBGM()
{
    RetireCurrentTrack();
    BGMChannel = nullptr;
    BGMPath.clear();
    BGMSoundSourceScale = 1.0f;
}

void FadeBGM(float from, float to, int ms)
{
    BGMFadeFrom = from;
    BGMFadeTo = to;
    BGMFadeDuration = static_cast<float>(ms);
    BGMFadeStart = MilliSecs();
}

void UpdateBGM()
{
    const TSoundSettings& settings = SoundSettings();
    if (settings.ServerFlag == 1) return;

    // A fade of no length is over at once; dividing by it could give 0/0, which no clamp fixes.
    float t = 1.0f;
    if (BGMFadeDuration != 0.0f) t = std::clamp(static_cast<float>(MilliSecs() - BGMFadeStart) / BGMFadeDuration, 0.0f, 1.0f);
    BGMFadeFactor = BGMFadeFrom + t * (BGMFadeTo - BGMFadeFrom);

    if (BGMChannel) {
        BGMVolume = std::min(BGMVolume + BGM_FADE_STEP, settings.BGMVolume);
        BGMChannel->SetVolume(BGMVolume * BGMFadeFactor * BGMSoundSourceScale * BGMEffectScale);
    }

    for (auto it = PreviousBGMList.begin(); it != PreviousBGMList.end();) {
        TPreviousBGM& previous = **it;
        previous._volume -= BGM_FADE_STEP;
        previous._channel->SetVolume(std::max(previous._volume, 0.0f));
        if (previous._volume <= 0.0f) {
            previous._channel->Stop();
            it = PreviousBGMList.erase(it);
        } else {
            ++it;
        }
    }

    BGMSoundSourceScale = 1.0f;
    BGMEffectScale = 1.0f;
}
