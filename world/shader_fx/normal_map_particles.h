#pragma once
// Screen distortion by particles that carry only a normal image: they show only in the
// normal-map pass, which the normal-map shader entity turns into distortion. They stay out
// of the particle pool, so its cap does not apply to them.
#include "world/entity.h"

#include <memory>

class TImage;
class TParticleDecal;

// An invisible marker of heat haze; its update does nothing.
class THeatHazeShaderEntity : public TEntity {
public:
    THeatHazeShaderEntity();
    void Update() override {}

    float Range = 0;

    static std::shared_ptr<TImage> HeatShimmerImage;
};

// Two shockwave rings at (x, y) that grow and fade over 500 ms; the fourth and fifth
// arguments are not used. Returns null.
std::shared_ptr<TEntity> CreateRippleEffect(int x, int y, int layer, int unusedInt, float unusedFloat, float scale);
// One shimmer that drifts 16 to 32 pixels up, turns and fades over a second.
std::shared_ptr<TParticleDecal> CreateHeatHazeParticle(float x, float y, int layer, float scale);
