/*
 * Fires one shot of a weapon: it spawns a burst of projectiles, places an object, or strikes
 * targets in an area. SpawnProjectile works out the muzzle point once and hands it to PlaceObject
 * and StrikeArea, so the kinds of shot share it unless the caller gives another position.
 * Projectile bursts and area damage are skipped in the hosting process, while placing is not.
 * StrikeArea marks its targets, and the mark outlasts the call so that one weapon does not hurt
 * them again at each strike.
 */
#include "world/weapons/weapon.h"

#include "engine/maths.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile.h"
#include "world/weapons/projectile_services.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

// Returns 0 only when PlaceObject refuses, otherwise 1, even if the bullet mode matches no branch.
// dir has to be a valid index into both muzzle offset tables. A -1 in either half of a forced or
// area position means that no position was given.
int TWeapon::SpawnProjectile(float x, float y, int layer, float angle, int dir, const std::shared_ptr<TEntity>& firer,
                             int clientID, float forcedX, float forcedY, float aoeX, float aoeY, float damageFactor,
                             const std::shared_ptr<TObject>& extra)
{
    const bool noOffset = Settings_Use_Aoe == 1 || Settings_No_Offset == 1;
    const float startOffset = noOffset ? 0.0f : 30.0f;
    const float invisibleDistance = noOffset ? 0.0f : 20.0f;
    // Cleared for each shot; StrikeArea sets it on a fresh hit, so afterwards it speaks for this
    // shot alone.
    _aoeHitEnemy = 0;
    if (!OnServer())
        SpawnSmokePuff(x, y, layer, dir, static_cast<int>(forcedX), static_cast<int>(forcedY), -1);

    const float muzzleX = x + Settings_Muzzle_Offset_X[dir];
    const float muzzleY = y + Settings_Muzzle_Offset_Y[dir];
    auto self = std::static_pointer_cast<TWeapon>(shared_from_this());

    if (EqualsIgnoreCase(Settings_Bullet_Mode, "projectile") && !OnServer()) {
        const int count = Rand(Projectile_Spawn_Min, Projectile_Spawn_Max);
        for (int i = 0; i < count; ++i) {
            float s = angle + RndFloat(-Projectile_Spread / 2, Projectile_Spread / 2);
            // A fixed increment replaces the random angle and fans the shots out from the left
            // edge: angle 90, spread 20 and increment 5 give 80, 85, 90 and so on. The count is
            // not tied to the spread, so a sixth shot would go to 105.
            if (Projectile_Spread_Increment != 0) s = angle - Projectile_Spread / 2 + i * Projectile_Spread_Increment;

            auto projectile = NewEntity<TProjectile>();
            projectile->Image = Projectile_Image;
            projectile->NormalImage = Projectile_NormalImage;
            if (Projectile_NormalImage) projectile->HasNormalMap = 1;
            float imageAngle = 0;
            if (Projectile_Rotate_To_Angle == 1) imageAngle = s;
            if (Projectile_Randomise_Angle == 1) imageAngle = RndFloat(0, 360);
            // The later test wins: a specific angle beats a random one, which beats the flight
            // angle. The offset is then added to whichever was chosen.
            if (Projectile_Specific_Angle != -1) imageAngle = Projectile_Specific_Angle;
            projectile->Angle = imageAngle + Projectile_Angle_Offset;

            // With s at 0 the start lies 30 units up from the muzzle (smaller Y), opposite in sign
            // to the vector (0, 1) stored below. Change both together.
            projectile->X = muzzleX + startOffset * Sin(s);
            projectile->Y = muzzleY - startOffset * Cos(s);
            if (forcedX != -1 && forcedY != -1) projectile->X = forcedX, projectile->Y = forcedY;
            projectile->LayerIndex = layer + Projectile_Layer_Offset;
            projectile->_travelDistanceBeforeVisible = invisibleDistance;
            projectile->_direction = dir;

            projectile->_damage = RndFloat(Projectile_Damage_Min, Projectile_Damage_Max) * damageFactor;
            projectile->_velocity = RndFloat(Projectile_Speed_Min, Projectile_Speed_Max);
            projectile->_velocityDropOff = RndFloat(Projectile_Speed_Dropoff_Min, Projectile_Speed_Dropoff_Max);
            projectile->_vectorX = -Sin(s);
            projectile->_vectorY = Cos(s);

            projectile->_endScale = RndFloat(Projectile_Scale_Min, Projectile_Scale_Max);
            projectile->_initialScale = Projectile_Initial_Scale;
            projectile->_scaleIncrement = Projectile_Scale_Increment;
            projectile->_scaleDropoff = Projectile_Scale_Dropoff;
            projectile->ScaleX = projectile->ScaleY = Projectile_Initial_Scale;

            projectile->_clientID = clientID;
            projectile->_firer = firer;
            projectile->_weapon = self;
            projectile->BlendMode = Projectile_Blend_Mode;
            projectile->_destroyOnCollision = Projectile_Destroy_On_Collision;
            projectile->_destroyOnAnimEnd = Projectile_Destroy_On_Anim_End;
            projectile->_stopOnCollision = Projectile_Stop_On_Collision;
            projectile->_ignoreFinishAnim = Projectile_Ignore_Finish_Anim;
            projectile->_animByDirection = Projectile_Anim_By_Direction;
            projectile->_gibOnPenetration = Projectile_Gib_On_Penetration;
            projectile->_onlyExplodeOnDestroy = Projectile_Only_Explode_On_Destroy;
            projectile->_penetrationMax = Projectile_Penetration;
            projectile->_bounceOnCollision = Projectile_Bounce_On_Collision;
            projectile->_useShadow = Projectile_Use_Shadow;
            projectile->_useBouncing = Projectile_Use_Bouncing;
            // Set only for projectiles whose image is not turned to the flight angle.
            projectile->_fullCollision = Projectile_Rotate_To_Angle == 0 ? 1 : 0;

            projectile->_loopSound = Sounds_Projectile_Loop;
            projectile->_pushBackSound = Sounds_Projectile_Push_Back;
            projectile->_pushVictimBack = Projectile_Push_Victim_Back;
            projectile->_pushVictimBackSpeed = Projectile_Push_Victim_Back_Speed;
            projectile->_pushVictimBackDamageInterval = Projectile_Push_Victim_Back_Damage_Interval;
            projectile->_pushVictimBackMaxDuration = Projectile_Push_Victim_Back_Max_Duration;

            projectile->_fuseDelay = Rand(Projectile_Fuse_Delay_Min, Projectile_Fuse_Delay_Max);
            projectile->_smallSpawnCount = Rand(Explosion_Small_Spawn_Min, Explosion_Small_Spawn_Max);
            projectile->_maxRicochet = Projectile_Max_Ricochet;
            projectile->_ricochetChance = Projectile_Ricochet_Chance;
            projectile->_frameOffset = Rand(Projectile_Frame_Offset_Min, Projectile_Frame_Offset_Max);

            // Runs after any forced position, so that is shifted as well: a start height of 10
            // turns Y 100 into 110 and sets Height to 10.
            if (Projectile_Use_Bouncing == 1) {
                projectile->Y += Projectile_Start_Height;
                projectile->Height = projectile->StartHeight = static_cast<float>(Projectile_Start_Height);
                projectile->Bouncing = 1;
            }
            // Comes last so that Initialize finds the fields above already filled.
            projectile->Initialize();
        }
    }

    if (EqualsIgnoreCase(Settings_Bullet_Mode, "turret") || EqualsIgnoreCase(Settings_Bullet_Mode, "placeable")) {
        // A refused placement also skips the area strike below.
        if (!PlaceObject(muzzleX, muzzleY, layer, angle, firer, clientID, damageFactor, extra)) return 0;
    }
    if (!OnServer() && Settings_Use_Aoe == 1) StrikeArea(muzzleX, muzzleY, layer, angle, firer, aoeX, aoeY, damageFactor);
    return 1;
}

// Hurts entities that are both in HitTargetList and in the area returned by the query; without a
// query service it does nothing.
void TWeapon::StrikeArea(float muzzleX, float muzzleY, int layer, float angle, const std::shared_ptr<TEntity>& firer,
                         float aoeX, float aoeY, float damageFactor)
{
    const auto& query = ProjectileServices().EntitiesInArea;
    if (!query) return;
    const float facing = angle - 180;
    // The two half turns cancel out: angle 90 gives facing -90, which puts the centre 16 units to
    // the right of the muzzle, and the query gets -270, the same direction as 90.
    float centreX = muzzleX - 16 * Sin(facing), centreY = muzzleY + 16 * Cos(facing);
    if (aoeX != -1 && aoeY != -1) centreX = aoeX, centreY = aoeY;
    const auto inArea = query(centreX, centreY, Settings_Aoe_Width, Settings_Aoe_Height, facing - 180, layer);
    if (inArea.empty()) return;

    const TWorldServices& world = WorldServices();
    auto self = std::static_pointer_cast<TWeapon>(shared_from_this());
    const bool firerIsPlayer = firer && world.IsPlayer && world.IsPlayer(*firer);
    HitTargetList.ForEach([&](const std::shared_ptr<TEntity>& target) {
        if (target == firer || target->Enabled == 0 || target->Visible == 0) return;
        // With friendly fire off, a player's strike passes over other players before any mark is
        // read or changed.
        if (world.FriendlyFire == 0 && firerIsPlayer && world.IsPlayer && world.IsPlayer(*target)) return;
        const bool hit = std::find(inArea.begin(), inArea.end(), target) != inArea.end();
        // A target already marked by this weapon takes no damage and leaves _aoeHitEnemy alone.
        // The mark names one weapon, so a hit from another replaces it and this one can hurt the
        // target again.
        if (hit && target->_aoeWeaponLastFrame != self) {
            _aoeHitEnemy = 1;
            target->HitByAOE(self, Settings_Aoe_Damage * damageFactor, facing);
        }
        // A marked target outside this strike's area loses its mark, so the next strike that
        // reaches it does damage again.
        if (target->_aoeWeaponLastFrame == self && !hit) {
            target->_aoeWeaponLastFrame.reset();
            target->_aoeWeaponLastFrameCounter = 0;
        } else if (hit) {
            target->_aoeWeaponLastFrame = self;
            target->_aoeWeaponLastFrameCounter = 0;
        }
    });
}
