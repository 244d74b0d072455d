/*
 * Computes a particle's whole state from elapsed time instead of adding up steps, so the frame
 * rate does not change its path. Update replaces the gib's version entirely: bouncing, trails and
 * the gib fade do not run.
 */
#include "world/effects/particle_decal.h"

#include "platform/clock.h"
#include "world/effects/effect_pools.h"

namespace {

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

TParticleDecal::TParticleDecal() : StartTimer(MilliSecs()) {}

void TParticleDecal::Update()
{
    const int64_t elapsed = MilliSecs() - StartTimer;
    // A zero or negative duration would divide by zero below: such a particle is already over.
    if (Duration <= 0 || elapsed > Duration) {
        Dispose();
        return;
    }
    // Runs from 0 to 1; at exactly Duration the end values are still applied.
    const float t = static_cast<float>(elapsed) / static_cast<float>(Duration);
    X = Lerp(StartX, EndX, t);
    Y = Lerp(StartY, EndY, t);
    ScaleX = ScaleY = Lerp(StartScale, EndScale, t);
    Angle = Lerp(StartRotation, EndRotation, t);
    Red = static_cast<int32_t>(Lerp(StartRed, EndRed, t));
    Green = static_cast<int32_t>(Lerp(StartGreen, EndGreen, t));
    Blue = static_cast<int32_t>(Lerp(StartBlue, EndBlue, t));
    Alpha = Lerp(StartAlpha, EndAlpha, t);
}

void TParticleDecal::AddToList()
{
    TrimPool(ParticleDecalList, MAXIMUM_PARTICLE);
    Update();
    // The update above may have disposed an expired particle, and adding it now would keep a dead
    // entity in the pool.
    if (Disposed) return;
    ParticleDecalList.AddLast(std::static_pointer_cast<TParticleDecal>(shared_from_this()));
}

void TParticleDecal::Dispose()
{
    ParticleDecalList.Remove(this);
    TGib::Dispose();
}
