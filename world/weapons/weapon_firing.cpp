/*
 * Spawns the visual side effects of a shot: smoke at the muzzle, smoke along a trail and ejected
 * casings. For smoke, the weapon's min/max fields are gathered into a TParticleRanges, NewParticle
 * rolls the looks from it, and the spawner then sets the position and layer and adds the particle
 * to its list. Casings skip that path and go through CreateCasingDecal. The muzzle offsets are
 * read from the per-direction arrays, so these must be filled before a puff or casing is spawned.
 */
#include "world/weapons/weapon.h"

#include "engine/maths.h"
#include "engine/graphics/image.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/effects/effect_spawners.h"
#include "world/effects/particle_decal.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile.h"
#include "world/world_services.h"

#include <cmath>

namespace {

// Each two-element array holds a minimum and a maximum. Image is a reference to the weapon's own
// pointer, so a value of this type must not outlive the weapon; the spawners keep it as a local.
struct TParticleRanges {
    const std::shared_ptr<TImage>& Image;
    float ScaleStart[2], ScaleEnd[2], RotationStart[2], RotationEnd[2];
    float XStart[2], XEnd[2], YStart[2], YEnd[2];
    float Duration[2];
    float RStart[2], REnd[2], GStart[2], GEnd[2], BStart[2], BEnd[2], AStart[2], AEnd[2];
};

// Every call rolls again, so a particle's start and end values are independent of each other.
float Draw(const float (&range)[2]) { return RndFloat(range[0], range[1]); }

// A particle with every start and end value drawn from the ranges; the caller places it.
std::shared_ptr<TParticleDecal> NewParticle(const TParticleRanges& ranges)
{
    auto particle = NewEntity<TParticleDecal>();
    particle->Image = ranges.Image;
    particle->StartScale = Draw(ranges.ScaleStart);
    particle->EndScale = Draw(ranges.ScaleEnd);
    particle->StartRotation = Draw(ranges.RotationStart);
    particle->EndRotation = Draw(ranges.RotationEnd);
    // The fraction is cut off: a roll of 2.9 gives a duration of 2.
    particle->Duration = static_cast<int32_t>(Draw(ranges.Duration));
    particle->StartRed = Draw(ranges.RStart);
    particle->EndRed = Draw(ranges.REnd);
    particle->StartGreen = Draw(ranges.GStart);
    particle->EndGreen = Draw(ranges.GEnd);
    particle->StartBlue = Draw(ranges.BStart);
    particle->EndBlue = Draw(ranges.BEnd);
    particle->StartAlpha = Draw(ranges.AStart);
    particle->EndAlpha = Draw(ranges.AEnd);
    particle->_useCollision = 0;
    return particle;
}

}  // namespace

// Pastes the prefix P onto the field names, which works only where TWeapon's members are in scope.
// The initialisers are positional, so their order must follow the members of TParticleRanges; two
// swapped pairs would still compile.
#define WEAPON_PARTICLE_RANGES(P)                                                                                   \
    TParticleRanges{P##_Image,                                                                                      \
                    {P##_Scale_Start_Min, P##_Scale_Start_Max},       {P##_Scale_End_Min, P##_Scale_End_Max},       \
                    {P##_Rotation_Start_Min, P##_Rotation_Start_Max}, {P##_Rotation_End_Min, P##_Rotation_End_Max}, \
                    {P##_X_Start_Min, P##_X_Start_Max},               {P##_X_End_Min, P##_X_End_Max},               \
                    {P##_Y_Start_Min, P##_Y_Start_Max},               {P##_Y_End_Min, P##_Y_End_Max},               \
                    {P##_Duration_Min, P##_Duration_Max},                                                           \
                    {P##_R_Start_Min, P##_R_Start_Max},               {P##_R_End_Min, P##_R_End_Max},               \
                    {P##_G_Start_Min, P##_G_Start_Max},               {P##_G_End_Min, P##_G_End_Max},               \
                    {P##_B_Start_Min, P##_B_Start_Max},               {P##_B_End_Min, P##_B_End_Max},               \
                    {P##_A_Start_Min, P##_A_Start_Max},               {P##_A_End_Min, P##_A_End_Max}}

int TWeapon::SpawnSmokePuff(float x, float y, int layer, int dir, int forcedX, int forcedY, int radius)
{
    const TParticleRanges ranges = WEAPON_PARTICLE_RANGES(Muzzle_Smoke);
    const int count = Rand(static_cast<int>(Muzzle_Smoke_Spawn_Min), static_cast<int>(Muzzle_Smoke_Spawn_Max));
    // A forced coordinate of -1 means "not forced", decided separately for each axis; the muzzle
    // offset for dir applies only to an axis that is not forced.
    const float baseX = forcedX != -1 ? static_cast<float>(forcedX) : x + Settings_Muzzle_Offset_X[dir];
    const float baseY = forcedY != -1 ? static_cast<float>(forcedY) : y + Settings_Muzzle_Offset_Y[dir];
    for (int i = 0; i < count; ++i) {
        int xs = static_cast<int>(Draw(ranges.XStart)), ys = static_cast<int>(Draw(ranges.YStart));
        int xe = static_cast<int>(Draw(ranges.XEnd)), ye = static_cast<int>(Draw(ranges.YEnd));
        if (radius != -1) {
            // One radius and one angle serve both ends, so the whole path is shifted and its drift
            // is kept. With r 10 and t 90, an xs of 3 becomes 13 and an xe of 5 becomes 15.
            const float r = RndFloat(0, static_cast<float>(radius)), t = RndFloat(0, 360);
            xs = static_cast<int>(xs + Sin(t) * r), xe = static_cast<int>(xe + Sin(t) * r);
            ys = static_cast<int>(ys - Cos(t) * r), ye = static_cast<int>(ye - Cos(t) * r);
        }
        auto particle = NewParticle(ranges);
        // Offsets are subtracted, so positive ranges lead to smaller coordinates: a baseX of 100
        // and an xs of 13 start the particle at 87.
        particle->StartX = baseX - xs, particle->EndX = baseX - xe;
        particle->StartY = baseY - ys, particle->EndY = baseY - ye;
        particle->X = particle->StartX, particle->Y = particle->StartY;
        // The puff goes one layer index above the one passed in, whereas the trail uses that layer
        // itself.
        particle->LayerIndex = layer + 1;
        particle->AddToList();
    }
    return 0;
}

// The position is used as given, without a muzzle offset, and the rolled offsets keep their
// fractions. The unnamed last parameter is ignored.
int TWeapon::SpawnSmokeTrail(float x, float y, int layer, int)
{
    const TParticleRanges ranges = WEAPON_PARTICLE_RANGES(Smoke_Trail);
    const int count = Rand(static_cast<int>(Smoke_Trail_Spawn_Min), static_cast<int>(Smoke_Trail_Spawn_Max));
    for (int i = 0; i < count; ++i) {
        auto particle = NewParticle(ranges);
        particle->StartX = x - Draw(ranges.XStart), particle->EndX = x - Draw(ranges.XEnd);
        particle->StartY = y - Draw(ranges.YStart), particle->EndY = y - Draw(ranges.YEnd);
        particle->X = particle->StartX, particle->Y = particle->StartY;
        particle->LayerIndex = layer;
        particle->AddToList();
    }
    return 0;
}

int TWeapon::SpawnCasing(float x, float y, int layer, float angle, int dir, float height)
{
    // The server creates no casings.
    if (OnServer()) return 0;
    // The spread is the full width of the cone: 30 turns the angle by -15 to 15. It is rolled
    // once, before the loop, so all casings of one call share the angle.
    const float a = angle + RndFloat(-Bullet_Casing_Spread / 2, Bullet_Casing_Spread / 2);
    const int count = Rand(Bullet_Casing_Spawn_Min, Bullet_Casing_Spawn_Max);
    // What the muzzle offset adds to y is taken off the height, so their sum stays the same: y
    // 100, height 20 and offset -8 give y 92 and height 28, both adding up to 120.
    for (int i = 0; i < count; ++i)
        CreateCasingDecal(x + Settings_Muzzle_Offset_X[dir], y + Settings_Muzzle_Offset_Y[dir], 0, 0, layer, a,
                          Bullet_Casing_Image, height - Settings_Muzzle_Offset_Y[dir], 0, Sounds_Casing_Bounce);
    return 0;
}
