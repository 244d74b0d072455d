/*
 * Decides what a projectile meets and what that does to it, and draws it. HitActors strikes,
 * catches or explodes on targets and records them in _penetrationList, which keeps it from taking
 * the same target again and lets HitMap pass through it. HitMap finds a blocker through
 * CollidingObject, then stops, bounces, ricochets, plays the finish animation or ends the flight.
 * Both signal an end through the flag that Update acts on. A caught actor is moved along by
 * CarryVictim until ReleaseVictim hands it back.
 */
#include "world/weapons/projectile.h"

#include "engine/maths.h"
#include "engine/geometry.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "engine/graphics/draw_helpers.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/sound/audio.h"
#include "world/entity_lists.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

namespace {

bool Contains(const std::vector<std::shared_ptr<TEntity>>& list, const TEntity* entity)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == entity; });
}

float Sign(float value) { return value < 0 ? -1.0f : 1.0f; }

}  // namespace

// The actor stays in _penetrationList, so the projectile cannot catch it again after letting go.
void TProjectile::ReleaseVictim()
{
    if (!_victim) return;
    if (ProjectileServices().SetUnderOutsideControl) ProjectileServices().SetUnderOutsideControl(*_victim, 0);
    _victim.reset();
}

void TProjectile::CarryVictim(bool&)
{
    if (!_victim) return;
    const TProjectileServices& services = ProjectileServices();
    if (services.SetUnderOutsideControl) services.SetUnderOutsideControl(*_victim, 1);
    const float stepX = _vectorX * _pushVictimBackSpeed * services.Delta;
    const float stepY = _vectorY * _pushVictimBackSpeed * services.Delta;
    // Projectile and victim move by the same step, or neither moves when the victim's way is
    // blocked, so their offset stays constant.
    if (_victim->CanMoveTo(_victim->X + stepX, _victim->Y + stepY)) {
        X += stepX;
        Y += stepY;
        _victim->X += stepX;
        _victim->Y += stepY;
    }
    const int64_t now = MilliSecs();
    // The timer runs from construction, so after a flight longer than the interval the first
    // damage falls on the first carried update.
    if (now - _pushVictimBackDamageIntervalTimer > _pushVictimBackDamageInterval) {
        _pushVictimBackDamageIntervalTimer = now;
        auto self = std::static_pointer_cast<TProjectile>(shared_from_this());
        // The hit may dispose of this projectile and so clear _victim; the local copy keeps the
        // actor alive for SpawnGib, and _victim is tested again below.
        auto victim = _victim;
        victim->HitByProjectile(self, -1, -1);
        if (_gibOnPenetration == 1 && services.SpawnGib) services.SpawnGib(*victim, self);
    }
    if (!_victim) return;
    if ((services.IsDead && services.IsDead(*_victim)) || now - _pushVictimBackMaxDurationTimer > _pushVictimBackMaxDuration)
        ReleaseVictim();
}

void TProjectile::HitActors(bool& end)
{
    if (_stopOnCollision == 1) return;
    const TProjectileServices& services = ProjectileServices();
    const TWorldServices& world = WorldServices();
    const int imageWidth = Image ? Image->Width : 0;
    const int imageHeight = Image ? Image->Height : 0;
    int rx, ry, rw, rh;
    // Full collision tests the whole image, unrotated. Otherwise a single pixel at the far end of
    // the image is tested: at (100, 100) with Angle 0 and height 20, that is (100, 120).
    if (_fullCollision == 1) {
        const float handleX = Image && Image->_image ? Image->_image->HandleX : 0;
        const float handleY = Image && Image->_image ? Image->_image->HandleY : 0;
        rx = static_cast<int>(X - handleX), ry = static_cast<int>(Y - handleY), rw = imageWidth, rh = imageHeight;
    } else {
        rx = static_cast<int>(X - Sin(Angle) * imageHeight), ry = static_cast<int>(Y + Cos(Angle) * imageHeight);
        rw = rh = 1;
    }
    auto self = std::static_pointer_cast<TProjectile>(shared_from_this());

    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        // ForEach runs on after a hit, so the remaining entities are skipped here once the
        // projectile is spent.
        if (Disposed || end) return;
        if (entity == _firer || entity->InProjectileTargetList == 0) return;
        if (services.IsDecapitated && services.IsDecapitated(*entity)) return;
        if (Contains(_penetrationList, entity.get())) return;
        if (entity->Enabled == 0 || entity->Visible == 0) return;
        const bool isPlayer = world.IsPlayer && world.IsPlayer(*entity);
        // With friendly fire off, players are spared by other participants' projectiles but not by
        // those of client 255 (none) or 4 (the server).
        if (isPlayer && world.FriendlyFire == 0 && _clientID != 255 && _clientID != 4) return;
        if (!RectsOverlap(rx, ry, rw, rh, static_cast<int>(entity->X) + entity->BoundingBoxX,
                          static_cast<int>(entity->Y) + entity->BoundingBoxY, entity->BoundingBoxWidth,
                          entity->BoundingBoxHeight))
            return;

        // Catching deals no damage yet; CarryVictim does that at its interval.
        if (_pushVictimBack == 1) {
            _victim = entity;
            _pushVictimBackMaxDurationTimer = MilliSecs();
            _penetrationList.push_back(entity);
            if (world.ServerFlag != 1 && _loopSound) {
                if (_loopSoundChannel) _loopSoundChannel->Stop();
                _loopSoundChannel = ::PlaySound(_loopSound);
                if (_loopSoundChannel) _loopSoundChannel->SetVolume(0);
            }
            return;
        }
        if (IsExplosive() && _onlyExplodeOnDestroy == 0) {
            Explode();
            // Explode has hidden the projectile and left the damage to a later update. Undoing
            // that and dealing the damage now lets it fly on to further targets.
            _explodeTimer = MilliSecs();
            _exploding = 0;
            Visible = 1;
            CheckExplosionRadius();
        } else {
            entity->HitByProjectile(self, static_cast<float>(rx), static_cast<float>(ry));
        }
        const bool isActor = isPlayer || (world.IsZombie && world.IsZombie(*entity));
        if (_gibOnPenetration == 1 && isActor && services.SpawnGib) services.SpawnGib(*entity, self);
        // The list's size is the hit count. A _penetrationMax of 0 or 1 ends the flight at the
        // first target, 3 at the third.
        if (!Contains(_penetrationList, entity.get())) _penetrationList.push_back(entity);
        if (static_cast<int32_t>(_penetrationList.size()) >= _penetrationMax) end = true;
    });
}

// Tests the far end of the turned image, but only a quarter of the way along for explosives: 10
// pixels out for a height of 40. Images chosen by direction are tested at the position itself.
std::optional<TProjectileBlocker> TProjectile::CollidingObject()
{
    const auto& blockerAt = ProjectileServices().BlockerAt;
    if (!blockerAt) return std::nullopt;
    if (_animByDirection == 1) return blockerAt(*this, X, Y);
    float distance = Image ? static_cast<float>(Image->Height) : 0.0f;
    if (IsExplosive()) distance /= 4;
    return blockerAt(*this, X - Sin(Angle) * distance, Y + Cos(Angle) * distance);
}

// CollidingObject reads X and Y, so the projectile is moved there for the test and put back.
std::optional<TProjectileBlocker> TProjectile::CollidingObjectAt(float x, float y)
{
    const float oldX = X, oldY = Y;
    X = x, Y = y;
    auto found = CollidingObject();
    X = oldX, Y = oldY;
    return found;
}

// Each step is one whole travel vector, whatever the velocity. On failure the projectile stays
// where the last step left it.
bool TProjectile::StepBackOutOfCollision()
{
    // Bounded: a projectile with no travel vector, or one deep inside solid ground, would
    // otherwise step back forever.
    for (int step = 0; step < MAXIMUM_STEP_BACK; ++step) {
        if (!CollidingObject()) return true;
        X -= _vectorX;
        Y -= _vectorY;
    }
    return !CollidingObject();
}

// Expects to start outside the wall. If moving along Y alone is free, the wall lies sideways and X
// is turned: (0.8, 0.6) becomes (-0.8, 0.6). Otherwise Y is turned. A diagonal flight is also
// shifted by the image width along the axis it keeps.
bool TProjectile::TryRicochet()
{
    const float width = Image ? static_cast<float>(Image->Width) : 0.0f;
    const bool turnBoth = std::fabs(_vectorX) > 0.1f && std::fabs(_vectorY) > 0.1f;
    if (!CollidingObjectAt(X, Y + _vectorY)) {
        _vectorX = -_vectorX;
        if (turnBoth) Y += width * Sign(_vectorY);
    } else {
        _vectorY = -_vectorY;
        if (turnBoth) X += width * Sign(_vectorX);
    }
    // The tested point depends on Angle, so it must follow the new vector before the collision
    // tests below.
    Angle = AngleBetweenPoints(X, Y, X + _vectorX, Y + _vectorY);
    StepBackOutOfCollision();
    return !CollidingObjectAt(X + _vectorX, Y + _vectorY);
}

void TProjectile::HitMap(bool& end)
{
    const auto blocker = CollidingObject();
    if (!blocker) return;
    if (blocker->Entity && Contains(_penetrationList, blocker->Entity.get())) return;

    // Stopping wins over bouncing and finishing. It returns before the fuse restart below, so a
    // stuck explosive keeps its count.
    if (_stopOnCollision == 1) {
        X = previousX, Y = previousY;
        _velocity = 0;
        _vectorX = _vectorY = 0;
        return;
    }
    if (_bounceOnCollision == 1) {
        X = previousX, Y = previousY;
        // The larger distance from the reference point tells which side was met: 20 across and 5
        // down turns X.
        if (std::fabs(X - blocker->ReferenceX) > std::fabs(Y - blocker->ReferenceY))
            _vectorX = -_vectorX;
        else
            _vectorY = -_vectorY;
    } else if (_finishAnimation && _ignoreFinishAnim == 0) {
        StepBackOutOfCollision();
        const float stoppedX = X, stoppedY = Y;
        // TryRicochet moves the projectile, so it comes last, after the limit and the roll; a
        // chance of 0 makes the roll certain.
        const bool ricocheted = _ricochetCount < _maxRicochet && Rand(0, _ricochetChance) == 0 && TryRicochet();
        if (ricocheted) {
            _ricochetCount += 1;
        } else {
            X = stoppedX, Y = stoppedY;
            // From here Finishing holds: it no longer moves or hits, and StepAnimation ends it
            // when the animation is done.
            _animation = _finishAnimation;
            _animation->Restart();
            Frame = _animation->StartFrame;
        }
    } else {
        end = true;
    }
    // Each wall contact except a stop restarts the fuse and drops the projectile to the ground.
    _fuseTimer = MilliSecs();
    Height = 0;
    Bouncing = 0;
}

void TProjectile::Render()
{
    if (!Image || _travelDistance < _travelDistanceBeforeVisible) return;
    const int renderedLayer = FakeRenderingLayerIndex != -1 ? FakeRenderingLayerIndex : RenderingLayerIndex;
    int frame = Frame + _frameOffset;
    // On a lower layer a multi-layer image uses a frame of its own: layer 5 drawn on 3 takes the
    // entry 2 below the base. A negative entry means nothing to draw.
    if (renderedLayer != LayerIndex) {
        if (Image->UseMultiLayer == 0) return;
        const int below = LayerIndex - renderedLayer;
        if (below < 0 || below > 4) return;
        const int layerFrame = Image->_multiLayerFrameList[MULTILAYER_FRAME_BASE - below];
        if (layerFrame < 0) return;
        frame = layerFrame;
    }
    if (Image->UseMultiLayer) RequirePreRender = 1;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(ScaleX, ScaleY);
    device.SetRotation(Angle);
    SetBlend(BlendMode);
    // The shadow stays at ground position while the image is lifted by Height, which makes the
    // bounce visible.
    if (Bouncing == 1 && _useShadow == 1) {
        device.SetColor(0, 0, 0);
        device.SetAlpha(Alpha * 0.5f);
        Image->Draw(X, Y, frame);
    }
    device.SetColor(255, 255, 255);
    device.SetAlpha(Alpha);
    Image->Draw(X, Y - Height, frame);
    ResetDrawState();
    SetBlend(3);
}

// Draws the projectile as seen from one layer down, then restores -1 so that the next Render uses
// RenderingLayerIndex again.
void TProjectile::PreRender()
{
    FakeRenderingLayerIndex = LayerIndex - 1;
    Render();
    FakeRenderingLayerIndex = -1;
}
