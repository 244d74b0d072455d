/*
 * Turns a projectile and its weapon's settings into visuals, without changing either. An explosion
 * makes a large decal, smaller ones around it, a ripple and a camera shake; the decals are marked
 * to go when their animation ends, so nothing here keeps track of them. The heat haze is separate,
 * for a projectile still on its way.
 */
#include "world/weapons/explosion_visuals.h"

#include "engine/maths.h"
#include "engine/graphics/image.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/camera.h"
#include "world/objects/decal.h"
#include "world/shader_fx/normal_map_particles.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <cmath>

namespace {

Ref<TDecal> ExplosionDecal(const std::shared_ptr<TImage>& image, const Ref<TWeapon>& weapon, float x, float y,
                           int layer)
{
    auto decal = NewEntity<TDecal>();
    decal->Image = image;
    decal->X = x;
    decal->Y = y;
    decal->LayerIndex = layer;
    // Without an image there is no animation to look up, so the decal gets null.
    decal->_defaultAnimation = image ? image->FindAnimation("explode") : nullptr;
    decal->_destroyOnAnimationEnd = 1;
    decal->_smokePuffWeapon = weapon;
    return decal;
}

}  // namespace

void SpawnExplosionVisuals(const TProjectile& projectile)
{
    if (WorldServices().ServerFlag == 1 || !projectile._weapon) return;
    const Ref<TWeapon>& weapon = projectile._weapon;
    // The explosions lie one layer above the projectile, while the ripple below uses the
    // projectile's own.
    const int layer = projectile.LayerIndex + 1;

    auto large = ExplosionDecal(weapon->Explosion_Image_Large, weapon, projectile.X, projectile.Y, layer);
    // Only the large explosion is given the sound, so the small ones do not repeat it.
    large->_playSound = weapon->Sounds_Explode;
    large->CenterImage = 0;

    const int delayMin = static_cast<int>(weapon->Explosion_Small_Delay_Min);
    const int delayMax = static_cast<int>(weapon->Explosion_Small_Delay_Max);
    for (int i = 0; i < projectile._smallSpawnCount; ++i) {
        // A random direction and distance from the projectile. The distance is drawn evenly, not
        // by area, so the small explosions crowd towards the middle: about half fall within half
        // the radius.
        const float t = static_cast<float>(Rnd(0, 360));
        const float r = static_cast<float>(Rnd(0, weapon->Explosion_Radius_Max));
        auto small = ExplosionDecal(weapon->Explosion_Image_Small, weapon, projectile.X - Sin(t) * r,
                                    projectile.Y + Cos(t) * r, layer);
        small->_delay = Rand(delayMin, delayMax);
    }

    // The ripple starts from the middle of the bounding box: X 100 with a box offset of -8 and a
    // width of 16 gives 100.
    const int centreX = static_cast<int>(projectile.X + projectile.BoundingBoxX + projectile.BoundingBoxWidth / 2);
    const int centreY = static_cast<int>(projectile.Y + projectile.BoundingBoxY + projectile.BoundingBoxHeight / 2);
    // The ripple ignores the 5000 and the 1.0; its length is fixed where it is made.
    CreateRippleEffect(centreX, centreY, projectile.LayerIndex, 5000, 1.0f, weapon->Explosion_Shockwave_Scale);
    ShakeCamera(5, 500);
}

void SpawnFireHeatHaze(const TProjectile& projectile, bool moved)
{
    if (!moved || !projectile._weapon || !EqualsIgnoreCase(projectile._weapon->Settings_Damage_Type, "fire")) return;
    // Lets about one call in forty through. The draw comes after the other tests, so only a moving
    // fire projectile uses up a random number.
    if (Rand(0, 40) != 0) return;
    CreateHeatHazeParticle(projectile.X, projectile.Y, projectile.LayerIndex,
                           (projectile.ScaleX + projectile.ScaleY) / 2);
}
