#pragma once
// A weapon or weapon-modifier definition: one INI file whose keys give the projectile,
// explosion, casing, muzzle, smoke, sound, animation, firing and placement parameters. A
// modifier is a definition file that sets only the keys it changes; a holder fires its own
// Copy of a weapon, overlaid with its modifier by Merge.
#include "engine/ini_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEntity;
class TImage;
class TSound;

class TWeapon : public TINIFile {
public:

    // Slot words a file may write as the value of "Settings:Slot".
    int32_t CONST_WEAPON_SLOT_PISTOL = 0;
    int32_t CONST_WEAPON_SLOT_MELEE = 1;
    int32_t CONST_WEAPON_SLOT_SHOTGUN = 2;
    int32_t CONST_WEAPON_SLOT_AUTOMATIC = 3;
    int32_t CONST_WEAPON_SLOT_SPECIAL = 4;
    int32_t CONST_WEAPON_SLOT_GRENADE = 5;

    std::shared_ptr<TImage> Projectile_Fire_Image;
    std::shared_ptr<TImage> Projectile_Image;
    std::shared_ptr<TImage> Projectile_NormalImage;
    float Projectile_Speed_Min = 0;
    float Projectile_Speed_Max = 0;
    float Projectile_Speed_Dropoff_Min = 1.0f;
    float Projectile_Speed_Dropoff_Max = 1.0f;
    float Projectile_Spread = 0;
    float Projectile_Spread_Increment = 0;
    float Projectile_Damage_Min = 0;
    float Projectile_Damage_Max = 0;
    float Projectile_Scale_Min = 1.0f;
    float Projectile_Scale_Max = 1.0f;
    float Projectile_Initial_Scale = 1.0f;
    float Projectile_Scale_Increment = 1.0f;
    float Projectile_Scale_Dropoff = 1.0f;
    int32_t Projectile_Spawn_Min = 0;
    int32_t Projectile_Spawn_Max = 0;
    int32_t Projectile_Blend_Mode = 3;
    int32_t Projectile_Rotate_To_Angle = 1;
    int32_t Projectile_Randomise_Angle = 0;
    float Projectile_Angle_Offset = 0;
    float Projectile_Specific_Angle = -1.0f;
    int32_t Projectile_Handle_X = -1;
    int32_t Projectile_Handle_Y = 0;
    int32_t Projectile_Layer_Offset = 0;
    int32_t Projectile_Destroy_On_Collision = 1;
    int32_t Projectile_Stop_On_Collision = 0;
    int32_t Projectile_Destroy_On_Anim_End = 0;
    int32_t Projectile_Penetration = 0;
    int32_t Projectile_Bounce_On_Collision = 0;
    int32_t Projectile_Use_Shadow = 0;
    int32_t Projectile_Use_Bouncing = 0;
    int32_t Projectile_Start_Height = 0;
    int32_t Projectile_Fuse_Delay_Min = 0;
    int32_t Projectile_Fuse_Delay_Max = 0;
    int32_t Projectile_Ignore_Finish_Anim = 0;
    int32_t Projectile_Smoke_Trail = 0;
    int32_t Projectile_Anim_By_Direction = 0;
    int32_t Projectile_Gib_On_Penetration = 0;
    int32_t Projectile_Only_Explode_On_Destroy = 0;
    int32_t Projectile_Push_Victim_Back = 0;
    float Projectile_Push_Victim_Back_Speed = 0.1f;
    int32_t Projectile_Push_Victim_Back_Damage_Interval = 100;
    int32_t Projectile_Push_Victim_Back_Max_Duration = 100;
    int32_t Projectile_Frame_Offset_Min = 0;
    int32_t Projectile_Frame_Offset_Max = 0;
    int32_t Projectile_Max_Ricochet = 0;
    int32_t Projectile_Ricochet_Chance = 0;
    std::shared_ptr<TImage> Explosion_Image_Large;
    std::shared_ptr<TImage> Explosion_Image_Small;
    int32_t Explosion_Small_Spawn_Min = 0;
    int32_t Explosion_Small_Spawn_Max = 0;
    float Explosion_Radius_Min = 0;
    float Explosion_Radius_Max = 0;
    float Explosion_Small_Delay_Min = 0;
    float Explosion_Small_Delay_Max = 0;
    float Explosion_Shockwave_Scale = 1.0f;
    float Explosion_Clearance_Radius = 0;
    std::shared_ptr<TImage> Bullet_Casing_Image;
    float Bullet_Casing_Spawn_Offset_X = 0;
    float Bullet_Casing_Spawn_Offset_Y = 0;
    int32_t Bullet_Casing_Spawn_Min = 0;
    int32_t Bullet_Casing_Spawn_Max = 0;
    float Bullet_Casing_Speed_Min = 0;
    float Bullet_Casing_Speed_Max = 0;
    float Bullet_Casing_Spread = 0;
    std::shared_ptr<TImage> Muzzle_Flash_Image;
    float Muzzle_Flash_Scale_Min = 0;
    float Muzzle_Flash_Scale_Max = 0;
    float Muzzle_Flash_Duration_Min = 0;
    float Muzzle_Flash_Duration_Max = 0;
    std::shared_ptr<TImage> Muzzle_Smoke_Image;
    float Muzzle_Smoke_Scale_Start_Min = 0;
    float Muzzle_Smoke_Scale_Start_Max = 0;
    float Muzzle_Smoke_Scale_End_Min = 0;
    float Muzzle_Smoke_Scale_End_Max = 0;
    float Muzzle_Smoke_Rotation_Start_Min = 0;
    float Muzzle_Smoke_Rotation_Start_Max = 0;
    float Muzzle_Smoke_Rotation_End_Min = 0;
    float Muzzle_Smoke_Rotation_End_Max = 0;
    float Muzzle_Smoke_X_Start_Min = 0;
    float Muzzle_Smoke_X_Start_Max = 0;
    float Muzzle_Smoke_X_End_Min = 0;
    float Muzzle_Smoke_X_End_Max = 0;
    float Muzzle_Smoke_Y_Start_Min = 0;
    float Muzzle_Smoke_Y_Start_Max = 0;
    float Muzzle_Smoke_Y_End_Min = 0;
    float Muzzle_Smoke_Y_End_Max = 0;
    float Muzzle_Smoke_Duration_Min = 0;
    float Muzzle_Smoke_Duration_Max = 0;
    float Muzzle_Smoke_Spawn_Min = 0;
    float Muzzle_Smoke_Spawn_Max = 0;
    float Muzzle_Smoke_R_Start_Min = 0;
    float Muzzle_Smoke_R_Start_Max = 0;
    float Muzzle_Smoke_R_End_Min = 0;
    float Muzzle_Smoke_R_End_Max = 0;
    float Muzzle_Smoke_G_Start_Min = 0;
    float Muzzle_Smoke_G_Start_Max = 0;
    float Muzzle_Smoke_G_End_Min = 0;
    float Muzzle_Smoke_G_End_Max = 0;
    float Muzzle_Smoke_B_Start_Min = 0;
    float Muzzle_Smoke_B_Start_Max = 0;
    float Muzzle_Smoke_B_End_Min = 0;
    float Muzzle_Smoke_B_End_Max = 0;
    float Muzzle_Smoke_A_Start_Min = 0;
    float Muzzle_Smoke_A_Start_Max = 0;
    float Muzzle_Smoke_A_End_Min = 0;
    float Muzzle_Smoke_A_End_Max = 0;
    std::shared_ptr<TImage> Smoke_Trail_Image;
    float Smoke_Trail_Scale_Start_Min = 0;
    float Smoke_Trail_Scale_Start_Max = 0;
    float Smoke_Trail_Scale_End_Min = 0;
    float Smoke_Trail_Scale_End_Max = 0;
    float Smoke_Trail_Rotation_Start_Min = 0;
    float Smoke_Trail_Rotation_Start_Max = 0;
    float Smoke_Trail_Rotation_End_Min = 0;
    float Smoke_Trail_Rotation_End_Max = 0;
    float Smoke_Trail_X_Start_Min = 0;
    float Smoke_Trail_X_Start_Max = 0;
    float Smoke_Trail_X_End_Min = 0;
    float Smoke_Trail_X_End_Max = 0;
    float Smoke_Trail_Y_Start_Min = 0;
    float Smoke_Trail_Y_Start_Max = 0;
    float Smoke_Trail_Y_End_Min = 0;
    float Smoke_Trail_Y_End_Max = 0;
    float Smoke_Trail_Duration_Min = 0;
    float Smoke_Trail_Duration_Max = 0;
    float Smoke_Trail_Spawn_Min = 0;
    float Smoke_Trail_Spawn_Max = 0;
    float Smoke_Trail_R_Start_Min = 0;
    float Smoke_Trail_R_Start_Max = 0;
    float Smoke_Trail_R_End_Min = 0;
    float Smoke_Trail_R_End_Max = 0;
    float Smoke_Trail_G_Start_Min = 0;
    float Smoke_Trail_G_Start_Max = 0;
    float Smoke_Trail_G_End_Min = 0;
    float Smoke_Trail_G_End_Max = 0;
    float Smoke_Trail_B_Start_Min = 0;
    float Smoke_Trail_B_Start_Max = 0;
    float Smoke_Trail_B_End_Min = 0;
    float Smoke_Trail_B_End_Max = 0;
    float Smoke_Trail_A_Start_Min = 0;
    float Smoke_Trail_A_Start_Max = 0;
    float Smoke_Trail_A_End_Min = 0;
    float Smoke_Trail_A_End_Max = 0;
    std::shared_ptr<TSound> Sounds_Fire;
    std::shared_ptr<TSound> Sounds_No_Hit;
    std::shared_ptr<TSound> Sounds_Fire_Start;
    std::shared_ptr<TSound> Sounds_Loop;
    std::shared_ptr<TSound> Sounds_Casing_Bounce;
    std::shared_ptr<TSound> Sounds_Explode;
    std::shared_ptr<TSound> Sounds_Error;
    std::shared_ptr<TSound> Sounds_Freeze;
    std::shared_ptr<TSound> Sounds_Unfreeze;
    std::shared_ptr<TSound> Sounds_Projectile_Loop;
    std::shared_ptr<TSound> Sounds_Projectile_Push_Back;
    std::shared_ptr<TSound> Sounds_Reload;
    std::string Animations_Avatar_Walk;
    std::string Animations_Avatar_Fire;
    std::string Settings_Name;
    std::string Settings_Modifier_Name;
    int32_t Settings_Slot = 0;
    int32_t Settings_No_Offset = 0;
    std::string Settings_Alt_Fire_Mode;
    std::string Settings_Fire_Mode;
    float Settings_Fire_Interval = 0;
    float Settings_Shake_Intensity = 0;
    float Settings_Shake_Duration = 0;
    float Settings_Flash_Duration = 0;
    float Settings_Flash_Red = 0;
    float Settings_Flash_Green = 0;
    float Settings_Flash_Blue = 0;
    int32_t Settings_Max_Ammo = 0;
    int32_t Settings_Initial_Ammo = 0;
    float Settings_Initial_Ammo_Factor = 1.0f;
    int32_t Settings_Unlimited_Ammo = 0;
    std::string Settings_Bullet_Mode;
    float Settings_Speed_Scale = 0;
    std::shared_ptr<TImage> Settings_Ammo_Icon;
    std::shared_ptr<TImage> Settings_Hud_Icon;
    std::shared_ptr<TImage> Settings_Hud_Icon_Outline;
    int32_t Settings_Decapitate_Chance = 0;
    int32_t Settings_Ignite_Chance = 0;
    std::string Settings_Damage_Type = "Bullet";
    float Settings_Screen_Lightness = 1.0f;
    float Settings_Recoil = 0;
    int32_t Settings_Do_Not_Use_Ammo_Modifier = 0;
    int32_t Settings_Freeze_Duration = 1000;
    int32_t Settings_Reload_Interval = 0;
    int32_t Settings_Reload_Duration = 0;
    float Settings_Muzzle_Offset_X_NW = 0;
    float Settings_Muzzle_Offset_Y_NW = 0;
    float Settings_Muzzle_Offset_X_N = 0;
    float Settings_Muzzle_Offset_Y_N = 0;
    float Settings_Muzzle_Offset_X_NE = 0;
    float Settings_Muzzle_Offset_Y_NE = 0;
    float Settings_Muzzle_Offset_X_E = 0;
    float Settings_Muzzle_Offset_Y_E = 0;
    float Settings_Muzzle_Offset_X_SE = 0;
    float Settings_Muzzle_Offset_Y_SE = 0;
    float Settings_Muzzle_Offset_X_S = 0;
    float Settings_Muzzle_Offset_Y_S = 0;
    float Settings_Muzzle_Offset_X_SW = 0;
    float Settings_Muzzle_Offset_Y_SW = 0;
    float Settings_Muzzle_Offset_X_W = 0;
    float Settings_Muzzle_Offset_Y_W = 0;
    int32_t Settings_Use_Aoe = 0;
    int32_t Settings_Aoe_Width = 0;
    int32_t Settings_Aoe_Height = 0;
    float Settings_Aoe_Damage = 0;

    // The modifiers the weapon accepts, one per "Modifiers:Modifier" line.
    std::vector<std::string> Modifiers_Modifier;
    std::vector<float> Settings_Muzzle_Offset_X = std::vector<float>(8);
    std::vector<float> Settings_Muzzle_Offset_Y = std::vector<float>(8);
    int32_t Placeable_Place_On_Wall = 1;
    int32_t Placeable_Use_Laser_Trip_Wire = 1;
    float Placeable_Place_Radius = 8.0f;
    std::string Placeable_Laser_Trip_Wire_Event = "Explode";
    int32_t Placeable_Laser_Trip_Wire_Spacing = 16;
    float Placeable_Place_Offset_X_NW = 0;
    float Placeable_Place_Offset_Y_NW = 0;
    float Placeable_Place_Offset_X_N = 0;
    float Placeable_Place_Offset_Y_N = 0;
    float Placeable_Place_Offset_X_NE = 0;
    float Placeable_Place_Offset_Y_NE = 0;
    float Placeable_Place_Offset_X_E = 0;
    float Placeable_Place_Offset_Y_E = 0;
    float Placeable_Place_Offset_X_SE = 0;
    float Placeable_Place_Offset_Y_SE = 0;
    float Placeable_Place_Offset_X_S = 0;
    float Placeable_Place_Offset_Y_S = 0;
    float Placeable_Place_Offset_X_SW = 0;
    float Placeable_Place_Offset_Y_SW = 0;
    float Placeable_Place_Offset_X_W = 0;
    float Placeable_Place_Offset_Y_W = 0;
    std::vector<float> Placeable_Place_Offset_X = std::vector<float>(8);
    std::vector<float> Placeable_Place_Offset_Y = std::vector<float>(8);

    // The numbers by which weapons and modifiers travel in network events.
    int32_t UniqueID = -1;
    int32_t UniqueModifierID = -1;

    // The participant on whose behalf this weapon fires (a network client), or none.
    std::shared_ptr<TObject> Owner;
    // The entity that fires this weapon on the owner's behalf (a turret), or none.
    std::shared_ptr<TEntity> Proxy;
    // 1 when the last shot's area strike hit a target.
    int32_t _aoeHitEnemy = 0;

    // The base load, then handles, the HUD outline and the direction arrays. Returns 0.
    int Load(const std::string& url) override;
    // A new weapon holding every INI-bound value of this one; resources and the modifier
    // list are shared, Owner and DefinedFields too.
    std::shared_ptr<TWeapon> Copy() const;
    // Overlays the fields the modifier's file set, keeping Owner. Returns 0.
    int Merge(const TWeapon& modifier);

    // One trigger pull: projectiles (outside the server process), muzzle smoke and the area
    // strike. -1 in forcedX/forcedY and aoeX/aoeY means absent. Returns 1 when the shot
    // happened, 0 when what it places does not fit.
    int SpawnProjectile(float x, float y, int layer, float angle, int dir, const std::shared_ptr<TEntity>& firer,
                        int clientID, float forcedX, float forcedY, float aoeX, float aoeY, float damageFactor,
                        const std::shared_ptr<TObject>& extra);
    // The area strike of a shot: every hit target in the rectangle in front of the holder is
    // struck once on entering it.
    void StrikeArea(float muzzleX, float muzzleY, int layer, float angle, const std::shared_ptr<TEntity>& firer,
                    float aoeX, float aoeY, float damageFactor);
    // Puts down the turret or wall charge of a "turret" or "placeable" weapon; 0 when it
    // does not fit.
    int PlaceObject(float muzzleX, float muzzleY, int layer, float angle, const std::shared_ptr<TEntity>& firer,
                    int clientID, float damageFactor, const std::shared_ptr<TObject>& extra);
    // Whether the turret or charge would fit in front of the holder (1 for other modes).
    int CanPlace(float x, float y, int dir, float angle, int layer, int clientID);
    // CanPlace, drawing the candidate at half alpha in green when it fits, red when not.
    int DrawPreview(float x, float y, int dir, float angle, int layer, int clientID);
    int SpawnSmokePuff(float x, float y, int layer, int dir, int forcedX, int forcedY, int radius);
    int SpawnSmokeTrail(float x, float y, int layer, int dir);
    int SpawnCasing(float x, float y, int layer, float angle, int dir, float height);

    static std::shared_ptr<TWeapon> GetByName(const std::string& name);
    static std::shared_ptr<TWeapon> GetByID(int32_t id);
    static std::shared_ptr<TWeapon> GetModifierByName(const std::string& name);
    static std::shared_ptr<TWeapon> GetModifierByID(int32_t id);

    // Removes the definition from both global lists.
    void Dispose() override;

    // Fills the muzzle and placement arrays (direction order n, ne, nw, s, se, sw, e, w)
    // from the per-direction fields.
    void FillDirectionArrays();
};

void RegisterWeaponClass();
