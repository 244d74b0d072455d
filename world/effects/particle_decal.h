#pragma once
// A smoke or effect particle that moves, scales, turns and changes colour linearly from its
// start to its end values over its duration, then disposes itself.
#include "world/effects/gib.h"

#include <cstdint>

class TParticleDecal : public TGib {
public:
    static constexpr int32_t MAXIMUM_PARTICLE = 200;

    TParticleDecal();

    // Interpolates by the time since StartTimer; a particle whose time is up, or whose
    // duration is 0 or less, is disposed.
    void Update() override;
    // Trims the pool, takes the particle's first interpolated state, then joins the pool.
    void AddToList() override;
    void Dispose() override;

    int64_t StartTimer;
    int32_t Duration = 0;
    float StartScale = 1.0f, EndScale = 1.0f;
    float StartRotation = 0, EndRotation = 0;
    float StartRed = 255, EndRed = 255, StartGreen = 255, EndGreen = 255, StartBlue = 255, EndBlue = 255;
    float StartAlpha = 255, EndAlpha = 255;
    float StartX = 0, EndX = 0, StartY = 0, EndY = 0;
};
