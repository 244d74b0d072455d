/*
 * Applies one explosion to the entities in HitTargetList by the distance between bounding box
 * centres. Rules about players, weapons and zombies come through WorldServices hooks that may be
 * unset, so each is tested before it is called.
 */
#include "engine/geometry.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/world_services.h"

#include <vector>

namespace {
void BoundingBoxCentre(const TEntity& e, float& x, float& y)
{
    // The halves are whole numbers: X 100, BoundingBoxX 2 and width 15 give 100 + 2 + 7 = 109.
    x = e.X + e.BoundingBoxX + e.BoundingBoxWidth / 2;
    y = e.Y + e.BoundingBoxY + e.BoundingBoxHeight / 2;
}

// Without friendly fire a blast spares players, except the avatar of the weapon's owner.
bool SparedByFriendlyFireRule(const TEntity& target, const std::shared_ptr<TWeapon>& weapon)
{
    const TWorldServices& services = WorldServices();
    if (services.FriendlyFire != 0 || !services.IsPlayer || !services.IsPlayer(target)) return false;
    // With no weapon or no known owner the blast spares nobody.
    if (!weapon || !services.WeaponHasOwner || !services.WeaponHasOwner(*weapon)) return false;
    return !(services.IsOwnersAvatar && services.IsOwnersAvatar(*weapon, target));
}
}  // namespace

void TEntity::ApplyExplosionDamage(const TEntity& source, float damage, float radius,
                                   const std::shared_ptr<TWeapon>& weapon)
{
    if (damage == 0) return;
    const TWorldServices& services = WorldServices();
    float sourceX, sourceY;
    BoundingBoxCentre(source, sourceX, sourceY);
    std::vector<Ref<TEntity>> killedZombies;
    HitTargetList.ForEach([&](const std::shared_ptr<TEntity>& target) {
        if (SparedByFriendlyFireRule(*target, weapon)) return;
        float x, y;
        BoundingBoxCentre(*target, x, y);
        // The reach is twice the radius, limit included: radius 50 still hits at distance 100.
        if (DistanceBetweenPoints(sourceX, sourceY, x, y) > 2 * radius) return;
        if (target->Enabled == 0 || target->Visible == 0) return;
        target->HitByExplosionDamage(damage, source.Angle, weapon);
        if (services.IsZombie && services.IsZombie(*target) && services.Health &&
            services.Health(*target) - damage <= 0)
            killedZombies.push_back(target);
    });
    // Called once after the walk, with all the zombies gathered, and not at all if there were
    // none.
    if (!killedZombies.empty() && services.OnZombieExploded) services.OnZombieExploded(weapon, killedZombies);
}
