/*
 * Registers the reflected types behind weapons, items, projectiles and debris, with the INI and
 * world classes going first and the entity types last.
 */
#include "world/weapons/weapon_classes.h"

#include "engine/ini_classes.h"
#include "platform/reflection.h"
#include "world/effects/gib.h"
#include "world/effects/moving_decal.h"
#include "world/effects/particle_decal.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"
#include "world/world_classes.h"

namespace {

// Debris and projectiles are never stored in maps; the two record names below load as plain
// entities.
void RegisterEntityClasses()
{
    RegisterType<TProjectile, TEntity>("TProjectile");
    RegisterType<TGib, TEntity>("TGib");
    // The three decals below name TGib as their base type, so TGib is registered ahead of them.
    RegisterType<TCasingDecal, TGib>("TCasingDecal");
    RegisterType<TBloodDecal, TGib>("TBloodDecal");
    RegisterType<TParticleDecal, TGib>("TParticleDecal");
    RegisterType<TMovingDecal, TEntity>("TMovingDecal");
    RegisterType<TBulletDecal, TEntity>("TBulletDecal");
    RegisterType<TWeaponProjectile, TEntity>("TWeaponProjectile");
    RegisterType<TBulletCasing, TEntity>("TBulletCasing");
}

}  // namespace

void RegisterWeaponClasses()
{
    // A type id for TWeapon marks the whole set as registered, so a repeated call leaves here.
    if (TypeIdOf<TWeapon>()) return;
    RegisterIniClasses();
    RegisterWorldClasses();
    RegisterWeaponClass();
    RegisterItemClass();
    RegisterEquippedItemClass();
    RegisterEntityClasses();
}
