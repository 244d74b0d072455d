#pragma once
// Background music: one looping track at a time that fades in while the one before fades
// out, a fade factor that moves between two values over a time (scripts use it), and two
// per-update factors other parts lower to duck the music for one update.
#include "platform/sound/audio.h"

#include <cstdint>
#include <list>
#include <string>

// A track that is fading out.
class TPreviousBGM : public TObject {
public:
    Ref<TAudioChannel> _channel;
    float _volume = 0.0f;
};

extern Ref<TAudioChannel> BGMChannel;  // the current track, null when silent
extern float BGMVolume;                // the current track's own volume, rising after a start
extern std::string BGMPath;
extern float BGMSoundSourceScale;  // reset to 1 after each update
extern float BGMEffectScale;       // reset to 1 after each update
extern float BGMFadeFrom;
extern float BGMFadeTo;
extern float BGMFadeDuration;  // ms
extern int64_t BGMFadeStart;   // clock time (ms) the fade began
extern float BGMFadeFactor;    // the fade factor of the current update
extern std::list<Ref<TPreviousBGM>> PreviousBGMList;

// Switches to the track at path (nothing for the track already playing or an empty path).
// A track that cannot be loaded leaves the current one playing.
void PlayBGM(const std::string& path);
// Fades the current track out.
void StopBGM();
// Moves the fade factor linearly from from to to over ms milliseconds, starting now.
void FadeBGM(float from, float to, int ms);
// Once per world update: advances the fade factor and the track volumes.
void UpdateBGM();
