// What clients show of a zombie's wounds and death: blood, gibs, flames, score notices and
// the corpse. The host shows nothing.
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/maths.h"
#include "game/host_role.h"
#include "game/one_shot_decal.h"
#include "game/zombies/zombie.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/effects/effect_spawners.h"
#include "world/objects/decal.h"
#include "world/objects/score_notice.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"

namespace {

// Gives null without a gibs image, so callers can pass the image and its animation on without
// testing either.
std::shared_ptr<TAnimation> GibAnimation(const TImage* gibs, const char* name)
{
    return gibs ? gibs->FindAnimation(name) : nullptr;
}

}  // namespace

// Centred across the bounding box at its top edge, one layer above the zombie. The box is relative
// to X and Y, so both are added.
void TZombie::ShowStatusNotice(int32_t score)
{
    CreateScoreNotice(0, score, static_cast<int>(X) + BoundingBoxX + BoundingBoxWidth / 2,
                      static_cast<int>(Y) + BoundingBoxY, LayerIndex + 1, nullptr, "", 0, 0);
}

void TZombie::ApplyClientDamageEffects(float amount, const std::shared_ptr<TWeapon>& weapon)
{
    const TZombieMedia& media = ZombieMedia();
    CreateBloodSplash(X + static_cast<float>(BoundingBoxX), Y + static_cast<float>(BoundingBoxY),
                      static_cast<float>(BoundingBoxWidth), static_cast<float>(BoundingBoxHeight), LayerIndex, 1,
                      media.Blood, 1.0f, 0, -1.0f);
    // The shown number loses its fraction: 12.7 damage appears as 12. Unlike the status notices,
    // this one passes on the weapon.
    CreateScoreNotice(0, static_cast<int>(amount), static_cast<int>(X) + BoundingBoxX + BoundingBoxWidth / 2,
                      static_cast<int>(Y) + BoundingBoxY, LayerIndex + 1, weapon, "", 1, 0);
    // _direction is used as an index unchecked, so it must stay within _hurtAnimations.
    PlayAnimation(_hurtAnimations[static_cast<std::size_t>(_direction)], 1);
}

void TZombie::ApplyClientKillEffects(int angle, const std::shared_ptr<TWeapon>& weapon)
{
    const TZombieMedia& media = ZombieMedia();
    const float x = X + static_cast<float>(BoundingBoxX), y = Y + static_cast<float>(BoundingBoxY);
    const float w = static_cast<float>(BoundingBoxWidth), h = static_cast<float>(BoundingBoxHeight);
    // Eleven pieces in all, each kind with its own animation from the one gibs image.
    for (const auto& [name, count] : {std::pair{"head", 3}, std::pair{"meat", 4}, std::pair{"limbs", 4}})
        CreateGibSplash(x, y, w, h, LayerIndex, count, angle, _gibsImage, GibAnimation(_gibsImage.get(), name),
                        media.Blood, -1.0f);
    CreateBloodSplash(x, y, w, h, LayerIndex, 3, media.Blood, 1.0f, 0, -1.0f);
    CreateSplatterCloud(x, y, w, h, LayerIndex, 8, media.Splat);
    // One index serves all three corpse tables, so each needs entries 0 to 7.
    const std::size_t index = static_cast<std::size_t>(Rand(0, 7));
    // A lost head outranks burning: a zombie that is both leaves the headless corpse, not the
    // burnt one.
    const auto& corpse = _decapitated == 1 ? _deadNoHeadAnimations[index]
                         : _ignited == 1   ? _deadBurntAnimations[index]
                                           : _deadAnimations[index];
    // An explosion leaves nothing to lie there.
    if (corpse && ToLower(weapon->Settings_Damage_Type) != "explosive")
        CreateCorpseDecal(static_cast<float>(static_cast<int>(X)), static_cast<float>(static_cast<int>(Y)),
                          static_cast<float>(CollisionBoxY), LayerIndex, Image, corpse->StartFrame, angle, media.Blood);
    // A frozen zombie breaks with the unfreeze sound in place of its death cry. If the weapon has
    // no such sound, the cry is played after all.
    if (_frozen == 1 && _frozenWeapon && _frozenWeapon->Sounds_Unfreeze)
        PlaySound(_frozenWeapon->Sounds_Unfreeze, 128, 400);
    else
        PlaySound(media.Die, 128, 400);
}

void TZombie::ApplyClientDecapitateEffects(int angle)
{
    const TZombieMedia& media = ZombieMedia();
    const float x = X + static_cast<float>(BoundingBoxX), y = Y + static_cast<float>(BoundingBoxY);
    // Halved so that blood and head pieces start in the upper part of the box; a height of 61
    // gives 30.
    const float w = static_cast<float>(BoundingBoxWidth), h = static_cast<float>(BoundingBoxHeight / 2);
    CreateGibSplash(x, y, w, h, LayerIndex, 3, angle, _gibsImage, GibAnimation(_gibsImage.get(), "head"), media.Blood,
                    -1.0f);
    CreateBloodSplash(x, y, w, h, LayerIndex, 3, media.Blood, 1.0f, 0, -1.0f);
    ShowStatusNotice(_decapitateScore);
    CreateSplatterCloud(x, y, w, h, LayerIndex, 8, media.Splat);
    PlaySound(media.Die, 128, 400);
}

void TZombie::SpawnGib(const std::shared_ptr<TProjectile>& projectile)
{
    if (!projectile || IsHost()) return;
    const TZombieMedia& media = ZombieMedia();
    // Centres the 8 by 8 area on the projectile: at 100 it spans 96 to 104.
    const float x = projectile->X - 4, y = projectile->Y - 4;
    // The pieces get the zombie's own angle, not the projectile's.
    const int angle = static_cast<int>(Angle);
    CreateGibSplash(x, y, 8, 8, LayerIndex, 1, angle, _gibsImage, GibAnimation(_gibsImage.get(), "meat"), media.Blood,
                    -1.0f);
    CreateGibSplash(x, y, 8, 8, LayerIndex, 1, angle, _gibsImage, GibAnimation(_gibsImage.get(), "limbs"), media.Blood,
                    -1.0f);
    CreateSplatterCloud(x, y, 8, 8, LayerIndex, 4, media.Splat);
}

void TZombie::SpawnBloodSpray(const TProjectile& projectile, float x, float y)
{
    for (int i = 0; i < 10; ++i) {
        auto drop = OneShotDecal(ZombieMedia().Splat, "main", x, y, projectile.LayerIndex);
        // If one drop can't be made the rest are given up too, as all ten use the same image and
        // animation.
        if (!drop) return;
        drop->ScaleX = drop->ScaleY = 0.75f;
        RandomGreyTint(*drop);
        // Each drop strays up to 25 either way from the projectile's angle, which spreads the ten
        // into a fan.
        const float a = projectile.Angle + static_cast<float>(Rnd(-25, 25));
        // Turns the angle into a direction: 0 gives (0, 1), straight down the screen, and a
        // quarter turn gives (-1, 0), to the left.
        drop->_vectorX = -Sin(a);
        drop->_vectorY = Cos(a);
        // Speeds range from 1.5 to 4.5, so the drops don't travel as one clump.
        drop->_velocity = 1.5f * static_cast<float>(Rnd(1, 3));
        drop->_angleVelocity = 10.0f;
        drop->Z = 999999.0f;
    }
}

void TZombie::SpawnBleeding()
{
    for (int i = 0; i < 3; ++i) {
        auto drop = OneShotDecal(ZombieMedia().Splat, "main", X + 15, Y + 14, LayerIndex);
        // Leaves only the loop, so the splash below still gets its chance.
        if (!drop) break;
        drop->Z = 999999.0f;
        RandomGreyTint(*drop);
        drop->_velocity = static_cast<float>(Rnd(1.5, 2.0));
        // The size is drawn first and the side afterwards. As it is at least 0.1, every drop
        // drifts sideways a little; a range from -1 to 1 could give none.
        drop->_vectorX = static_cast<float>(Rnd(0.1, 1.0));
        if (Rand(0, 1) == 0) drop->_vectorX = -drop->_vectorX;
        // Negative, so the blood spurts upwards from the neck.
        drop->_vectorY = -static_cast<float>(Rnd(1.2, 1.5));
    }
    if (Rand(0, 2) == 0)
        CreateBloodSplash(X + static_cast<float>(Rand(5, 15)), Y + static_cast<float>(Rnd(-15, -4)), 0, 0, LayerIndex,
                          1, ZombieMedia().Blood, 1.0f, 1, -1.0f);
}

void TZombie::SpawnFlame()
{
    // A weapon may burn without having a fire image; the zombie then takes the damage but shows no
    // flames.
    if (!_ignitedWeapon || !_ignitedWeapon->Projectile_Fire_Image) return;
    // Each flame starts at a random point of the bounding box, so repeated calls cover the whole
    // body.
    const float x = X + static_cast<float>(BoundingBoxX + Rand(0, BoundingBoxWidth));
    const float y = Y + static_cast<float>(BoundingBoxY + Rand(0, BoundingBoxHeight));
    auto flame = OneShotDecal(_ignitedWeapon->Projectile_Fire_Image, "idle", x, y, LayerIndex + 1);
    if (!flame) return;
    // The flame gets its own copy, so changes to its animation don't reach others that hold the
    // original.
    if (flame->_defaultAnimation) flame->_defaultAnimation = flame->_defaultAnimation->Clone();
    flame->BlendMode = _ignitedWeapon->Projectile_Blend_Mode;
    RandomGreyTint(*flame);
}
