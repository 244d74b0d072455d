#pragma once
// Decals that slide and spin to rest (TMovingDecal, at most 21 live) and bullet holes
// (TBulletDecal, at most 100 in the entity list). Both are made with their Create, which
// puts the new one in the entity list and pushes out the oldest over the limit.
#include "platform/object_list.h"
#include "world/entity.h"

#include <cstdint>
#include <memory>

class TMovingDecal : public TEntity {
public:
    static constexpr int32_t MAXIMUM_DECALS = 20;

    static std::shared_ptr<TMovingDecal> Create();

    void Render() override;
    // Slides and turns until the velocity drops below 0.1, then rests under everything; a
    // decal pushed off the map is disposed.
    void Update() override;
    void Dispose() override;

    std::shared_ptr<TSound> _bounceSound;
    float _vectorX = 0, _vectorY = 0, _velocity = 0, _angleVelocity = 0;
    float _velocityFallout = 0.9f, _angleVelocityFallout = 0.9f;
};

class TBulletDecal : public TEntity {
public:
    static constexpr int32_t MAXIMUM_BULLET_DECALS = 100;

    static std::shared_ptr<TBulletDecal> Create();

    void Render() override;
};

// Every live moving decal, oldest first.
extern TObjectList<TMovingDecal> MovingDecalList;
