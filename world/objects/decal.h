#pragma once
// An animated image on the map, placed in the editor or made at run time (blood, debris,
// smoke): it can wait before it appears, play a sound, slide and spin to rest, fade with its
// distance from the view and dispose itself when its animation ends.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAnimation;
class TSound;
class TWeapon;

class TDecal : public TEntity {
public:
    static constexpr int32_t USE_COLLISION = 0;  // decals move without any collision test
    static constexpr int32_t MAX_COLLISION_STEPS = 5;

    TDecal();

    void Save(TStream& stream) const override;
    // Records of map version 1 have no fade distances.
    void Load(TStream& stream) override;
    // Runs without the base update; a decal at rest is disabled and updates no more.
    void Update() override;
    void Render() override;
    // The first wall (collision type 0) under the decal's position that is neither the decal
    // nor a player; null when none.
    Ref<TObject> CollidingObject();

    int32_t EditorEnabled = 1;
    std::string EditorName = "Decal";
    int64_t _timer;
    int32_t _delay = -1;
    int32_t _soundPlayed = 0;
    std::shared_ptr<TSound> _playSound;
    std::shared_ptr<TAnimation> _defaultAnimation;
    int32_t _destroyOnAnimationEnd = 0;
    std::shared_ptr<TWeapon> _smokePuffWeapon;
    int32_t _smokePuff = 0;
    int32_t CenterImage = 1;
    float _fadeDistanceMin = 0, _fadeDistanceMax = 0;
    std::shared_ptr<TSound> _bounceSound;
    float _vectorX = 0, _vectorY = 0;
    float _velocity = 0;
    float _angleVelocity = 0;
    float _velocityFallout = 0.9f, _angleVelocityFallout = 0.9f;
    int32_t _playedAnimation = 0;

private:
    bool Waiting() const;
    bool Fading() const;
    void UpdateFade();
    // False when the decal disposed itself.
    bool UpdateAnimation();
    bool UpdateMotion();
};
