/*
 * Decides whether a weapon can set down a turret or a wall charge, does so on the server, and
 * draws the preview. All three entry points create a real entity through the placement services
 * and use it as a probe; it is taken out of EntityList again unless the server deploys it. A
 * turret has one candidate spot just ahead of the muzzle, while a charge is moved outwards until
 * it touches a wall. The weapon's direction arrays must be filled first.
 */
#include "world/weapons/weapon.h"

#include "engine/maths.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/weapons/placement_services.h"
#include "world/world_services.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Same index order as the weapon's direction arrays; the suffixes pick the animation to draw.
constexpr const char* DIRECTION_SUFFIXES[8] = {"n", "ne", "nw", "s", "se", "sw", "e", "w"};

// The straight direction (0 n, 3 s, 6 e, 7 w) nearest to a firing angle, in which 0 points
// south; a later candidate wins only when it is nearer than the whole part of the best.
int StraightDirectionOfFiringAngle(int angle)
{
    constexpr int candidates[4] = {0, 3, 6, 7};
    constexpr int entries[4] = {0, 180, 90, 270};
    // The angle is compared with 180 for n, 360 for s, 270 for e and 450 for w. An angle of 260 is
    // off by 80, 100, 10 and 190, so the result is 6 (e). A tie keeps the earlier candidate: 225
    // is 45 away from both n and e and gives n.
    int best = candidates[0];
    int bestDifference = std::abs(angle - (entries[0] + 180));
    for (int i = 1; i < 4; ++i) {
        const int difference = std::abs(angle - (entries[i] + 180));
        if (difference < bestDifference) best = candidates[i], bestDifference = difference;
    }
    return best;
}

int FirstFrameOf(const TImage& image, const std::string& animation)
{
    const auto found = image.FindAnimation(animation);
    // An image without the named animation falls back to frame 0.
    return found ? found->StartFrame : 0;
}

// The spot to test is kept beside the turret, which is not moved there until the server deploys
// it.
struct TTurretProbe {
    Ref<TEntity> Turret;
    float X = 0, Y = 0;
};

std::optional<TTurretProbe> MakeTurret(TWeapon& weapon, float muzzleX, float muzzleY, float angle, int direction,
                                       int layer, int clientID)
{
    const TPlacementServices& services = PlacementServices();
    // An empty result means that no turret could be made, and callers report this as "cannot
    // place".
    if (!services.CreateTurret) return std::nullopt;
    TTurretSetup setup;
    setup.Controller = clientID;
    setup.Direction = direction;
    setup.LayerIndex = layer;
    setup.ClientID = clientID;
    // shared_from_this needs a weapon that is already owned by a shared_ptr; for one on the stack
    // it would throw.
    setup.FireWeapon = std::static_pointer_cast<TWeapon>(weapon.shared_from_this());
    auto turret = services.CreateTurret(setup);
    if (!turret) return std::nullopt;
    TTurretProbe probe{turret};
    // Puts the centre of the collision box 20 units from the muzzle along the firing angle. With
    // the muzzle at (100, 100), angle 0 and a 32 by 32 box at offset (4, 4), the turret goes to
    // (80, 100) and its box centre to (100, 120).
    probe.X = muzzleX - (turret->CollisionBoxX + turret->CollisionBoxWidth / 2) - 20 * Sin(angle);
    probe.Y = muzzleY - (turret->CollisionBoxY + turret->CollisionBoxHeight / 2) + 20 * Cos(angle);
    return probe;
}

bool TurretFits(const TTurretProbe& probe)
{
    const auto& colliding = PlacementServices().TurretIsColliding;
    // Without a collision service any spot counts as free.
    return !colliding || colliding(*probe.Turret, probe.X, probe.Y) == 0;
}

Ref<TEntity> MakePlaceable(TWeapon& weapon, float angle, int layer, const Ref<TEntity>& firer, int clientID,
                           float damageFactor)
{
    const auto& create = PlacementServices().CreatePlaceable;
    if (!create) return nullptr;
    TPlaceableSetup setup;
    setup.Angle = angle;
    setup.LayerIndex = layer;
    setup.Image = weapon.Projectile_Image;
    setup.Firer = firer;
    setup.ClientID = clientID;
    setup.Weapon = std::static_pointer_cast<TWeapon>(weapon.shared_from_this());
    setup.Direction = StraightDirectionOfFiringAngle(static_cast<int>(angle));
    // Damage is rolled once, when the charge is created, and then scaled by the factor.
    setup.Damage = static_cast<float>(Rnd(weapon.Projectile_Damage_Min, weapon.Projectile_Damage_Max)) * damageFactor;
    return create(setup);
}

// The first point within the placement radius, walking out from the muzzle, at which the
// charge touches a wall; the last point tried otherwise.
bool FindWall(TWeapon& weapon, TEntity& placeable, float muzzleX, float muzzleY, float angle, float& x, float& y)
{
    const auto& colliding = PlacementServices().PlaceableIsColliding;
    x = muzzleX, y = muzzleY;
    // Steps are one unit long and begin at 1, so the muzzle point itself is not tested. A radius
    // of 0 leaves x and y at the muzzle and returns false, as does a missing collision service
    // after the full walk. DrawPreview relies on x and y being set on failure too.
    for (int d = 1; d <= weapon.Placeable_Place_Radius; ++d) {
        x = muzzleX - d * Sin(angle);
        y = muzzleY + d * Cos(angle);
        if (colliding && colliding(placeable, x, y)) return true;
    }
    return false;
}

}  // namespace

// Returns 1 when the object was placed or, off the server, when it could be. Any mode other than
// "turret" is handled as a charge here, so callers must pick the mode beforehand.
int TWeapon::PlaceObject(float muzzleX, float muzzleY, int layer, float angle, const std::shared_ptr<TEntity>& firer,
                         int clientID, float damageFactor, const std::shared_ptr<TObject>& extra)
{
    const TPlacementServices& services = PlacementServices();
    if (EqualsIgnoreCase(Settings_Bullet_Mode, "turret")) {
        // Without a firer or a facing service the turret faces direction 0 (n).
        const int facing = firer && services.FacingOf ? services.FacingOf(*firer) : 0;
        const auto probe = MakeTurret(*this, muzzleX, muzzleY, angle, facing, layer, clientID);
        if (!probe) return 0;
        if (OnServer()) {
            probe->Turret->X = probe->X;
            probe->Turret->Y = probe->Y;
            if (services.DeployTurret) services.DeployTurret(*probe->Turret, extra);
            return 1;
        }
        // Off the server the turret was just a probe: it leaves the list, while the probe's own
        // reference keeps it usable for the test.
        EntityList.Remove(probe->Turret.get());
        return TurretFits(*probe) ? 1 : 0;
    }

    auto placeable = MakePlaceable(*this, angle, layer, firer, clientID, damageFactor);
    if (!placeable) return 0;
    float x, y;
    if (!FindWall(*this, *placeable, muzzleX, muzzleY, angle, x, y)) {
        EntityList.Remove(placeable.get());
        return 0;
    }
    // Finding a wall is enough of an answer off the server, so the charge is dropped and success
    // is reported.
    if (!OnServer()) {
        EntityList.Remove(placeable.get());
        return 1;
    }
    placeable->X = x, placeable->Y = y;
    // The charge is first moved out of the wall and then shifted by the offset for its direction.
    // The other order would let the collision step alter the configured offset. DrawPreview
    // repeats this order so that its picture matches the final spot.
    if (services.MoveOutOfCollision) services.MoveOutOfCollision(*placeable);
    const int direction = StraightDirectionOfFiringAngle(static_cast<int>(angle));
    placeable->X += Placeable_Place_Offset_X[direction];
    placeable->Y += Placeable_Place_Offset_Y[direction];
    if (services.DeployPlaceable) services.DeployPlaceable(*placeable);
    return 1;
}

// Answers without leaving anything behind: the probe entity is removed before either result is
// returned. Modes other than "turret" and "placeable" have no placement condition and give 1.
int TWeapon::CanPlace(float x, float y, int dir, float angle, int layer, int clientID)
{
    const float muzzleX = x + Settings_Muzzle_Offset_X[dir], muzzleY = y + Settings_Muzzle_Offset_Y[dir];
    if (EqualsIgnoreCase(Settings_Bullet_Mode, "turret")) {
        const auto probe = MakeTurret(*this, muzzleX, muzzleY, angle, dir, layer, clientID);
        if (!probe) return 0;
        EntityList.Remove(probe->Turret.get());
        return TurretFits(*probe) ? 1 : 0;
    }
    if (EqualsIgnoreCase(Settings_Bullet_Mode, "placeable")) {
        // No firer and a factor of 1 are enough, as this charge is discarded after the wall test.
        auto placeable = MakePlaceable(*this, angle, layer, nullptr, clientID, 1);
        if (!placeable) return 0;
        float wallX, wallY;
        const bool found = FindWall(*this, *placeable, muzzleX, muzzleY, angle, wallX, wallY);
        EntityList.Remove(placeable.get());
        return found ? 1 : 0;
    }
    return 1;
}

// Gives the same answer as CanPlace and draws the object half transparent at the tested spot,
// green if it fits and red if not.
int TWeapon::DrawPreview(float x, float y, int dir, float angle, int layer, int clientID)
{
    const float muzzleX = x + Settings_Muzzle_Offset_X[dir], muzzleY = y + Settings_Muzzle_Offset_Y[dir];
    TGraphicsDevice& device = CurrentGraphics();
    int result = 1;
    if (EqualsIgnoreCase(Settings_Bullet_Mode, "turret")) {
        const auto probe = MakeTurret(*this, muzzleX, muzzleY, angle, dir, layer, clientID);
        // Leaving here needs no reset, since the device's alpha and colour have not been changed
        // yet.
        if (!probe) return 0;
        EntityList.Remove(probe->Turret.get());
        result = TurretFits(*probe) ? 1 : 0;
        const auto image = PlacementServices().TurretImage ? PlacementServices().TurretImage() : nullptr;
        if (image) {
            // The number cycles through 1 to 5 by client: client 7 facing direction 1 uses "3_ne".
            const std::string animation = std::to_string(clientID % 5 + 1) + "_" + DIRECTION_SUFFIXES[dir];
            device.SetAlpha(0.5f);
            result ? device.SetColor(0, 255, 0) : device.SetColor(255, 0, 0);
            image->Draw(probe->X, probe->Y, FirstFrameOf(*image, animation));
        }
    } else if (EqualsIgnoreCase(Settings_Bullet_Mode, "placeable")) {
        auto placeable = MakePlaceable(*this, angle, layer, nullptr, clientID, 1);
        if (!placeable) return 0;
        float wallX, wallY;
        result = FindWall(*this, *placeable, muzzleX, muzzleY, angle, wallX, wallY) ? 1 : 0;
        EntityList.Remove(placeable.get());
        // The charge is already out of the list and now serves only to work out the drawing
        // position. If no wall was found, that starts from the last point tried.
        placeable->X = wallX, placeable->Y = wallY;
        if (PlacementServices().MoveOutOfCollision) PlacementServices().MoveOutOfCollision(*placeable);
        const int direction = StraightDirectionOfFiringAngle(static_cast<int>(angle));
        placeable->X += Placeable_Place_Offset_X[direction];
        placeable->Y += Placeable_Place_Offset_Y[direction];
        if (Projectile_Image && Projectile_Image->_image) {
            // Centred for this drawing only: the image may be shared with other weapons.
            auto& picture = *Projectile_Image->_image;
            // Load may have set a configured handle, so the current values are saved here and put
            // back right after the draw.
            const float handleX = picture.HandleX, handleY = picture.HandleY;
            picture.HandleX = static_cast<float>(Projectile_Image->Width / 2);
            picture.HandleY = static_cast<float>(Projectile_Image->Height / 2);
            device.SetAlpha(0.5f);
            result ? device.SetColor(0, 255, 0) : device.SetColor(255, 0, 0);
            Projectile_Image->Draw(placeable->X, placeable->Y, FirstFrameOf(*Projectile_Image, DIRECTION_SUFFIXES[direction]));
            picture.HandleX = handleX, picture.HandleY = handleY;
        }
    } else {
        return 1;
    }
    // Back to opaque white, so that later drawing is not tinted or faded by the preview.
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    return result;
}
