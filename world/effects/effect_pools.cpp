/*
 * Defines the shared pools that AddToList joins and Dispose leaves.
 */
#include "world/effects/effect_pools.h"

#include "world/effects/gib.h"
#include "world/effects/particle_decal.h"

TObjectList<TGib> GibList;
TObjectList<TCasingDecal> CasingDecalList;
TObjectList<TBloodDecal> BloodDecalList;
TObjectList<TParticleDecal> ParticleDecalList;
