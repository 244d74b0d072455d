/*
 * Creates, moves and draws two kinds of capped decal. Moving decals have their own list, joined in
 * Create and left in Dispose, so the oldest is at its front; bullet decals are counted by scanning
 * EntityList. Both draw through DrawDecal, and StepDecalMotion does the sliding.
 */
#include "world/effects/moving_decal.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "world/effects/decal_motion.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile_services.h"

TObjectList<TMovingDecal> MovingDecalList;

namespace {

void DrawDecal(TEntity& decal)
{
    if (!decal.Image) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(decal.ScaleX, decal.ScaleY);
    device.SetRotation(decal.Angle);
    device.SetAlpha(decal.Alpha);
    device.SetColor(decal.Red, decal.Green, decal.Blue);
    SetBlend(decal.BlendMode);
    decal.Image->Draw(decal.X, decal.Y, decal.Frame);
    ResetDrawState();
    // Puts back the blend mode that entities have by default, so later drawing does not inherit
    // this decal's.
    SetBlend(3);
}

}  // namespace

std::shared_ptr<TMovingDecal> TMovingDecal::Create()
{
    auto decal = NewEntity<TMovingDecal>();
    // The loop ends because Dispose takes the decal out of this list.
    while (MovingDecalList.Count() > static_cast<std::size_t>(MAXIMUM_DECALS)) {
        const auto oldest = MovingDecalList.ToVector().front();
        oldest->Dispose();
    }
    MovingDecalList.AddLast(decal);
    return decal;
}

void TMovingDecal::Render() { DrawDecal(*this); }

void TMovingDecal::Update()
{
    // Coming to rest zeroes both velocities, so the step and its sound do not repeat.
    if (_velocity > 0 || _angleVelocity > 0) StepDecalMotion(*this);
    const auto& mapSize = ProjectileServices().MapSizeInPixels;
    const auto size = mapSize ? mapSize() : std::nullopt;
    if (!size || !Image) return;
    const float w = static_cast<float>(Image->Width), h = static_cast<float>(Image->Height);
    // The margin is one image size: with a 32 pixel wide image on a 1000 pixel wide map, the decal
    // goes beyond -32 or 1032.
    if (X < -w || Y < -h || X > size->first + w || Y > size->second + h) Dispose();
}

void TMovingDecal::Dispose()
{
    MovingDecalList.Remove(this);
    TEntity::Dispose();
}

std::shared_ptr<TBulletDecal> TBulletDecal::Create()
{
    auto decal = NewEntity<TBulletDecal>();
    auto count = [] {
        int found = 0;
        for (const auto& entity : EntityList.ToVector())
            if (dynamic_cast<TBulletDecal*>(entity.get())) ++found;
        return found;
    };
    // The new decal is already in EntityList and counts itself, so 101 found means the first,
    // oldest one goes.
    while (count() > MAXIMUM_BULLET_DECALS) {
        for (const auto& entity : EntityList.ToVector()) {
            if (!dynamic_cast<TBulletDecal*>(entity.get())) continue;
            entity->Dispose();
            break;
        }
    }
    return decal;
}

void TBulletDecal::Render() { DrawDecal(*this); }
