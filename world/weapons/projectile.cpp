/*
 * Runs a projectile from its first animation to its removal. Initialize picks the animations and
 * starts muted sounds; Update then flies it or carries its victim, tests hits and steps the
 * animation, gathering the reasons to stop in one end flag that is acted on near the bottom. A
 * plain projectile is disposed of there, while an explosive one goes through Explode, which only
 * marks it, so that a later Update deals the damage and disposes of it. The hit tests in
 * projectile_hits.cpp share its position, vector, victim and penetration list.
 */
#include "world/weapons/projectile.h"

#include "engine/geometry.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "platform/sound/audio.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/weapons/explosion_visuals.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* DIRECTION_SUFFIXES[8] = {"n", "ne", "nw", "s", "se", "sw", "e", "w"};

// Direction 4 tries "begin_se" and then plain "begin"; a direction outside 0 to 7 goes straight to
// the plain name.
std::shared_ptr<TAnimation> DirectionalAnimation(const TImage& image, const std::string& name, int direction)
{
    if (direction >= 0 && direction < 8)
        if (auto found = image.FindAnimation(name + "_" + DIRECTION_SUFFIXES[direction])) return found;
    return image.FindAnimation(name);
}

// Fills the array with independent clones and returns the entry of the direction.
std::shared_ptr<TAnimation> CloneForEveryDirection(const std::shared_ptr<TAnimation>& animation,
                                                   std::vector<std::shared_ptr<TAnimation>>& array, int direction)
{
    array.assign(8, nullptr);
    if (!animation) return nullptr;
    for (auto& entry : array) entry = animation->Clone();
    return array[(direction >= 0 && direction < 8) ? direction : 0];
}

// Starts muted so that nothing is heard at full volume before the first UpdateSounds works out the
// distance.
std::shared_ptr<TAudioChannel> StartSilentLoop(const std::shared_ptr<TSound>& sound)
{
    auto channel = ::PlaySound(sound);
    if (channel) channel->SetVolume(0);
    return channel;
}

// Clears the caller's pointer, so a second call, as from a repeated Dispose, does nothing.
void StopChannel(std::shared_ptr<TAudioChannel>& channel)
{
    if (!channel) return;
    channel->SetVolume(0);
    channel->Stop();
    channel.reset();
}

}  // namespace

// The fuse counts from construction until HitMap restarts it.
TProjectile::TProjectile()
    : _pushVictimBackDamageIntervalTimer(MilliSecs()),
      _pushVictimBackMaxDurationTimer(MilliSecs()),
      _fuseTimer(MilliSecs()),
      _explodeTimer(MilliSecs())
{
}

bool TProjectile::IsExplosive() const { return _weapon && EqualsIgnoreCase(_weapon->Settings_Damage_Type, "explosive"); }

// Image, _direction and both sounds must be set before this call; a later change of _direction
// picks no other animation.
void TProjectile::Initialize()
{
    if (Image) {
        _beginAnimation = CloneForEveryDirection(DirectionalAnimation(*Image, "begin", _direction), _beginAnimations, _direction);
        _idleAnimation = CloneForEveryDirection(DirectionalAnimation(*Image, "idle", _direction), _idleAnimations, _direction);
        _finishAnimation =
            CloneForEveryDirection(DirectionalAnimation(*Image, "finish", _direction), _finishAnimations, _direction);
    }
    _animation = _beginAnimation ? _beginAnimation : _idleAnimation;
    if (_animation) Frame = _animation->StartFrame;

    if (WorldServices().ServerFlag == 1) return;
    if (_loopSound) _loopSoundChannel = StartSilentLoop(_loopSound);
    if (_pushBackSound) _pushBackChannel = StartSilentLoop(_pushBackSound);
}

// At most one of the two is audible: the flight loop while free, the push-back sound while a
// victim is held.
void TProjectile::UpdateSounds()
{
    const float volume = WorkOutSoundVolume(128, 400);
    if (_loopSoundChannel) _loopSoundChannel->SetVolume(_victim ? 0 : volume);
    if (_pushBackChannel) _pushBackChannel->SetVolume(_victim ? volume : 0);
}

// Height changes by 0.5 an update and each landing cuts the next peak to 90%. From a StartHeight
// of 10 it falls for 20 updates, then rises for 18 to 9. The twelfth landing brings the peak to
// about 2.8, below BOUNCE_MINIMUM, and leaves it on the ground.
void TProjectile::UpdateBounce()
{
    if (BounceDirection == 0) {
        Height -= BOUNCE_ACCELERATION;
        if (Height > 0) return;
        Height = 0;
        StartHeight *= BOUNCE_REDUCTION;
        BounceDirection = 1;
        BounceCount += 1;
        if (StartHeight < BOUNCE_MINIMUM) Bouncing = 0;
    } else {
        Height += BOUNCE_ACCELERATION;
        if (Height < StartHeight) return;
        Height = StartHeight;
        BounceDirection = 0;
    }
}

void TProjectile::Update()
{
    bool end = false;
    const int64_t now = MilliSecs();
    // (0, 0) means no previous position yet; without this the first update would count the
    // distance from the map's origin as travel.
    if (previousX == 0 && previousY == 0) previousX = X, previousY = Y;
    if (_disposeOfThisFrame == 1) {
        _disposeOfThisFrame = 0;
        end = true;
    }
    UpdateSounds();

    // The comparison is strict, so even with a delay of 0 the damage waits until the clock has
    // moved on at least 1 ms since Explode.
    if (_exploding) {
        if (now - _explodeTimer > EXPLODE_DELAY) {
            CheckExplosionRadius();
            Dispose();
        }
        return;
    }
    if (_useBouncing == 1 && Bouncing == 1) UpdateBounce();
    // A fuse delay of -1 means no fuse; other damage types ignore the fuse altogether.
    if (IsExplosive() && _fuseDelay != -1 && now - _fuseTimer > _fuseDelay) end = true;

    if (!Finishing()) {
        const float delta = ProjectileServices().Delta;
        if (!_victim) MoveTestingOnTheWay(delta, end);
        _velocity *= _velocityDropOff;
        // Growth is a factor, not a sum: from 0.5 with an increment of 1.1 the scale goes 0.55,
        // 0.605 and so on, capped at _endScale.
        _initialScale *= _scaleIncrement;
        ScaleX = ScaleY = std::min(_endScale, _initialScale);
        if (_weapon && _weapon->Smoke_Trail_Image) _weapon->SpawnSmokeTrail(X, Y, LayerIndex, _direction);
        CarryVictim(end);
        TestHits(end);
        // Leaving the map ends it only once it is a full image size outside: on a map 1000 wide, a
        // 16 wide image goes on until X passes 1016 or -16.
        if (const auto size = ProjectileServices().MapSizeInPixels ? ProjectileServices().MapSizeInPixels() : std::nullopt) {
            const float w = Image ? static_cast<float>(Image->Width) : 0.0f;
            const float h = Image ? static_cast<float>(Image->Height) : 0.0f;
            if (X < -w || Y < -h || X > size->first + w || Y > size->second + h) end = true;
        }
    }
    StepAnimation(end);

    if (end) {
        auto self = std::static_pointer_cast<TProjectile>(shared_from_this());
        // Reported before Dispose or Explode, and only when more than one target was recorded.
        if (_penetrationMax > 0 && _penetrationList.size() > 1 && ProjectileServices().OnBulletPenetration)
            ProjectileServices().OnBulletPenetration(_weapon, self, _penetrationList);
        if (!IsExplosive()) {
            Dispose();
            return;
        }
        Explode();
    }

    if (previousX != 0 || previousY != 0) _travelDistance += DistanceBetweenPoints(previousX, previousY, X, Y);
    SpawnFireHeatHaze(*this, X != previousX || Y != previousY);
    previousX = X;
    previousY = Y;
    TEntity::Update();
}

// A slow frame moves the projectile several updates' travel at once, further than an actor or a
// wall is wide: it travels in steps of at most one update's length, and what it meets on the
// way is hit as on a fast machine. The last step's tests are the update's own.
void TProjectile::MoveTestingOnTheWay(float delta, bool& end)
{
    // A delta of 2.5 gives 3 steps of about 0.83 each; a delta of 0.5 stays one step of 0.5.
    const int steps = std::max(1, static_cast<int>(std::ceil(delta)));
    const float share = delta / static_cast<float>(steps);
    for (int step = 1; step <= steps; ++step) {
        X += _vectorX * _velocity * share;
        Y += _vectorY * _velocity * share;
        if (step == steps) return;
        TestHits(end);
        // Whatever it met ends its travel for this update.
        if (end || Disposed || _victim || _exploding || Finishing() || _velocity == 0) return;
    }
}

// Without animations both pointers are null, and the first test keeps that from counting as
// finishing.
bool TProjectile::Finishing() const { return _animation && _animation == _finishAnimation; }

// A carried victim shields other actors from being hit, but the map is still tested.
void TProjectile::TestHits(bool& end)
{
    if (_damage != 0 && !_victim) HitActors(end);
    if (_destroyOnCollision == 1 || _bounceOnCollision == 1 || _stopOnCollision == 1) HitMap(end);
}

void TProjectile::StepAnimation(bool& end)
{
    if (!_animation) return;
    _animation->Update();
    Frame = _animation->Frame;
    if (!_animation->Finished) return;
    // Begin hands over to idle. A finished idle animation ends the projectile only if it has no
    // finish animation and _destroyOnAnimEnd is set; otherwise it lives until a hit, a fuse or the
    // map's edge ends it.
    if (_animation == _beginAnimation && _idleAnimation) {
        _animation = _idleAnimation;
        _animation->Restart();
        Frame = _animation->StartFrame;
    } else if (_animation == _finishAnimation) {
        end = true;
    } else if (_animation == _idleAnimation && !_finishAnimation && _destroyOnAnimEnd == 1) {
        end = true;
    }
}

void TProjectile::Dispose()
{
    // A carried actor must never stay under the projectile's control once it is gone.
    ReleaseVictim();
    StopChannel(_loopSoundChannel);
    StopChannel(_pushBackChannel);
    TEntity::Dispose();
}

void TProjectile::CheckExplosionRadius()
{
    ApplyExplosionDamage(*this, _damage, _weapon ? _weapon->Explosion_Radius_Max : 0.0f, _weapon);
}

// Shows the blast and hides the projectile but deals no damage itself; HitActors undoes the
// marking when it wants the damage at once.
void TProjectile::Explode()
{
    SpawnExplosionVisuals(*this);
    if (WorldServices().ServerFlag != 1 && _weapon && _weapon->Explosion_Clearance_Radius != 0) {
        // Projectiles fired by the same weapon object within the clearance radius vanish without
        // exploding. Disposing of them may change EntityList, so the loop walks a vector taken
        // from it.
        for (const auto& entity : EntityList.ToVector()) {
            auto other = std::dynamic_pointer_cast<TProjectile>(entity);
            if (!other || other.get() == this || other->_weapon != _weapon) continue;
            if (DistanceBetweenPoints(X, Y, other->X, other->Y) < _weapon->Explosion_Clearance_Radius) other->Dispose();
        }
    }
    ReleaseVictim();
    _explodeTimer = MilliSecs();
    _exploding = 1;
    Visible = 0;
}
