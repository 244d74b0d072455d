#pragma once
// What the sound layer's own files share: the one lock over every channel and group (the
// output thread mixes while the game thread changes them) and a channel's mixer state.
#include "platform/sound/pcm_source.h"

#include <memory>
#include <mutex>
#include <vector>

std::mutex& AudioMutex();

// The decoder a channel reads on a real device, with the resampler's state between calls.
struct TChannelVoice {
    std::unique_ptr<TPcmSource> Source;
    std::vector<float> Input;  // decoded frames not yet used
    std::size_t InputPos = 0;  // in frames
    std::size_t InputFrames = 0;
    double Frac = 0.0;  // position between Current and Next
    float Current[2] = {0, 0};
    float Next[2] = {0, 0};
    bool Primed = false;
};
