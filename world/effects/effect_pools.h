#pragma once
// The capped pools of cosmetic entities, oldest first. Adding to a full pool disposes the
// oldest member; the cap is the class's maximum times the graphics quality.
#include "platform/object_list.h"
#include "world/effects/effect_services.h"

class TGib;
class TCasingDecal;
class TBloodDecal;
class TParticleDecal;

extern TObjectList<TGib> GibList;
extern TObjectList<TCasingDecal> CasingDecalList;
extern TObjectList<TBloodDecal> BloodDecalList;
extern TObjectList<TParticleDecal> ParticleDecalList;

// While the game engine runs, disposes the pool's first members while it holds more than
// maximum x quality. The new member is appended afterwards, so a pool holds at most one
// more than its cap.
template <class T>
void TrimPool(TObjectList<T>& pool, int maximum)
{
    if (!EffectServices().GameEngineRunning) return;
    const float cap = static_cast<float>(maximum) * EffectServices().GameQuality;
    while (static_cast<float>(pool.Count()) > cap) {
        const auto oldest = pool.ToVector().front();
        oldest->Dispose();
        // A member whose Dispose does not leave the pool must not stall the trimming.
        pool.Remove(oldest.get());
    }
}
