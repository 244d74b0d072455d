#pragma once
// One bullet, pellet, flame, grenade or rocket in flight, made by TWeapon::SpawnProjectile
// outside the server process. It flies, scales, bounces on the ground, hits actors and the
// map, passes through, carries or ricochets as its weapon's flags say, and may explode.
#include "world/entity.h"
#include "world/weapons/projectile_services.h"

#include <cstdint>
#include <memory>
#include <vector>

class TProjectile : public TEntity {
public:
    static constexpr float BOUNCE_ACCELERATION = 0.5f;
    static constexpr float BOUNCE_REDUCTION = 0.9f;
    static constexpr float BOUNCE_MINIMUM = 3.0f;
    static constexpr int32_t EXPLODE_DELAY = 0;
    // Stepping back out of a wall gives up after this many pixels.
    static constexpr int MAXIMUM_STEP_BACK = 256;

    TProjectile();

    void Update() override;
    void Render() override;
    void PreRender() override;
    void Dispose() override;
    // The blocking object at the collision point, with its bounce reference; none when free.
    virtual std::optional<TProjectileBlocker> CollidingObject();
    virtual std::optional<TProjectileBlocker> CollidingObjectAt(float x, float y);
    virtual void CheckExplosionRadius();
    virtual void Explode();
    // Takes the begin, idle and finish animations of its direction and starts the sounds.
    virtual void Initialize();

    float _vectorX = 0, _vectorY = 0;
    float _velocity = 0, _velocityDropOff = 1.0f;
    float _damage = 0;
    int32_t _clientID = 255;  // 255 none, 4 the server
    std::shared_ptr<TWeapon> _weapon;
    std::shared_ptr<TEntity> _firer;
    int32_t _destroyOnCollision = 0, _destroyOnAnimEnd = 0, _stopOnCollision = 0, _fullCollision = 0;
    int32_t _ignoreFinishAnim = 0;
    int32_t _direction = 0;
    std::shared_ptr<TAnimation> _beginAnimation, _idleAnimation, _finishAnimation;
    std::vector<std::shared_ptr<TAnimation>> _beginAnimations, _idleAnimations, _finishAnimations;
    std::shared_ptr<TAnimation> _animation;
    int32_t _animByDirection = 0, _gibOnPenetration = 0, _onlyExplodeOnDestroy = 0, _pushVictimBack = 0;
    float _pushVictimBackSpeed = 0;
    int32_t _pushVictimBackDamageInterval = 0;
    int64_t _pushVictimBackDamageIntervalTimer;
    int32_t _pushVictimBackMaxDuration = 4000;
    int64_t _pushVictimBackMaxDurationTimer;
    std::shared_ptr<TEntity> _victim;
    std::shared_ptr<TSound> _loopSound, _pushBackSound;
    std::shared_ptr<TAudioChannel> _loopSoundChannel, _pushBackChannel;
    std::vector<std::shared_ptr<TEntity>> _penetrationList;
    int32_t _penetrationMax = 0;
    int32_t _bounceOnCollision = 0, _useShadow = 0, _useBouncing = 0;
    float previousX = 0, previousY = 0;
    int32_t _maxRicochet = 0, _ricochetCount = 0, _ricochetChance = 0;
    float Height = 0, StartHeight = 0;
    int32_t BounceDirection = 0;  // 0 falling, 1 rising
    int32_t Bouncing = 0;
    int32_t BounceCount = 0;
    int32_t _fuseDelay = 0;
    int64_t _fuseTimer;
    int32_t _smallSpawnCount = 0;
    int32_t _exploding = 0;
    int64_t _explodeTimer;
    float _travelDistance = 0, _travelDistanceBeforeVisible = 0;
    float _endScale = 1.0f, _initialScale = 1.0f, _scaleIncrement = 0, _scaleDropoff = 1.0f;
    int32_t _frameOffset = 0;
    int32_t _disposeOfThisFrame = 0;
    int32_t FakeRenderingLayerIndex = -1;

private:
    bool IsExplosive() const;
    void UpdateBounce();
    void UpdateSounds();
    void CarryVictim(bool& end);
    void ReleaseVictim();
    void HitActors(bool& end);
    void HitMap(bool& end);
    // Moves by delta updates' travel, testing hits on the way (see the definition).
    void MoveTestingOnTheWay(float delta, bool& end);
    // The actors and the map it meets where it stands, as its settings ask.
    void TestHits(bool& end);
    // Playing its finishing animation: it neither moves nor hits any more.
    bool Finishing() const;
    bool StepBackOutOfCollision();
    bool TryRicochet();
    void StepAnimation(bool& end);
};

class TWeaponProjectile : public TEntity {};
class TBulletCasing : public TEntity {};
