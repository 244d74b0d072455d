/*
 * Answers what projectiles and gibs ask of the world: what blocks a point, which entities a turned
 * rectangle touches, and how large the map is. The two blocker queries share FirstBlockerAt and
 * differ in the entity test they pass; the rectangle query walks EntityList instead of the map's
 * collision. WireMapQueries puts these functions into the service tables, and must run before they
 * are needed. CurrentMap is read at each call, so a change of map needs no new wiring.
 */
#include "world/weapons/map_queries.h"

#include "engine/graphics/image.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/effects/effect_services.h"
#include "world/effects/gib.h"
#include "world/map_functions.h"
#include "world/weapons/projectile.h"
#include "world/world_services.h"

#include <array>
#include <functional>
#include <cmath>
#include <numbers>

namespace {

struct TQueryCorner {
    float X, Y;
};

// Whether the projections of the two corner sets onto the axis (ax, ay) overlap.
bool ProjectionsMeet(const std::array<TQueryCorner, 4>& a, const std::array<TQueryCorner, 4>& b, float ax, float ay)
{
    // Reduces four corners to the interval between their lowest and highest dot product with the
    // axis. The axis need not have unit length, as both sets are scaled alike.
    const auto span = [&](const std::array<TQueryCorner, 4>& corners) {
        float low = corners[0].X * ax + corners[0].Y * ay, high = low;
        for (const TQueryCorner& corner : corners) {
            const float at = corner.X * ax + corner.Y * ay;
            low = std::min(low, at);
            high = std::max(high, at);
        }
        return std::pair{low, high};
    };
    const auto [lowA, highA] = span(a);
    const auto [lowB, highB] = span(b);
    // Touching counts as meeting: 0 to 10 and 10 to 20 overlap.
    return lowA <= highB && lowB <= highA;
}

// The first owner of the map's collision at the 1 x 1 rectangle at (x, y) on the asker's layer
// that blocks: a tile of collision mode 0, or an entity that passes the test.
std::optional<TProjectileBlocker> FirstBlockerAt(const TEntity& asker, float x, float y,
                                                 const std::function<bool(const TEntity&)>& blocks)
{
    TMap* map = CurrentMap.get();
    // The tileset gives the tile size for the reference point, so without one nothing blocks.
    if (!map || !map->Tileset) return std::nullopt;
    for (const auto& owner : map->RectCollide(x, y, 1, 1, asker.LayerIndex, 0, 0)) {
        if (!owner || owner.get() == &asker) continue;
        if (const auto* tile = dynamic_cast<const TMapTile*>(owner.get())) {
            // Only this tile is passed over; a later owner at the same point can still block.
            if (tile->CollisionMode != 0) continue;
            // The null entity marks a tile. Its reference point is the top left corner: column 3,
            // row 2 with 32 pixel tiles gives (96, 64).
            return TProjectileBlocker{nullptr, static_cast<float>(tile->X * map->Tileset->Width),
                                      static_cast<float>(tile->Y * map->Tileset->Height)};
        }
        const auto entity = std::dynamic_pointer_cast<TEntity>(owner);
        if (!entity || !blocks(*entity)) continue;
        // An entity's reference point is half its image size from its position, so X 100 with a
        // width of 48 gives 124; without an image it is the position itself.
        const float halfWidth = entity->Image ? static_cast<float>(entity->Image->Width) / 2.0f : 0.0f;
        const float halfHeight = entity->Image ? static_cast<float>(entity->Image->Height) / 2.0f : 0.0f;
        return TProjectileBlocker{entity, entity->X + halfWidth, entity->Y + halfHeight};
    }
    return std::nullopt;
}

// Until the hook is set, nobody counts as a player and such an entity is judged by the remaining
// tests. IsZombie works the same way.
bool IsPlayer(const TEntity& entity) { return WorldServices().IsPlayer && WorldServices().IsPlayer(entity); }
bool IsZombie(const TEntity& entity) { return WorldServices().IsZombie && WorldServices().IsZombie(entity); }

}  // namespace

std::optional<TProjectileBlocker> ProjectileBlockerAt(const TProjectile& projectile, float x, float y)
{
    return FirstBlockerAt(projectile, x, y, [&](const TEntity& entity) {
        // The firer, players and other projectiles are let through first, whatever their collision
        // mode.
        if (&entity == projectile._firer.get() || IsPlayer(entity) || dynamic_cast<const TProjectile*>(&entity))
            return false;
        // A zombie is decided by its head alone, not by its collision mode: it blocks until
        // decapitated, and also while that hook is unset.
        if (IsZombie(entity)) {
            const auto& decapitated = ProjectileServices().IsDecapitated;
            return !(decapitated && decapitated(entity));
        }
        // An entity in the target list blocks even if its collision mode is not 0.
        return entity.Collision == 0 || entity.InProjectileTargetList == 1;
    });
}

std::optional<std::pair<float, float>> GibBlockerAt(const TGib& gib)
{
    // Stricter than for projectiles: zombies do not stop a gib, and the target list plays no part.
    const auto blocker = FirstBlockerAt(gib, gib.X, gib.Y, [](const TEntity& entity) {
        return entity.Collision == 0 && !IsPlayer(entity) && !IsZombie(entity) && !dynamic_cast<const TGib*>(&entity);
    });
    if (!blocker) return std::nullopt;
    return std::pair{blocker->ReferenceX, blocker->ReferenceY};
}

std::vector<Ref<TEntity>> EntitiesInTurnedRectangle(float x, float y, int w, int h, float rotation, int layer)
{
    const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // Local (lx, ly) lies at (x + lx cos - ly sin, y + lx sin + ly cos).
    const auto turned = [&](float lx, float ly) { return TQueryCorner{x + lx * c - ly * s, y + lx * s + ly * c}; };
    // (x, y) is the middle of one edge, not the centre. A width of 40 spans -20 to 20, and the
    // height runs away from that edge: at rotation 90 a height of 100 ends at x - 100.
    const float half = static_cast<float>(w) / 2.0f, length = static_cast<float>(h);
    const std::array<TQueryCorner, 4> area{turned(-half, 0), turned(half, 0), turned(half, length), turned(-half, length)};

    std::vector<Ref<TEntity>> found;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (entity->Disposed || entity->LayerIndex != layer) return;
        const float left = entity->X + static_cast<float>(entity->CollisionBoxX);
        const float top = entity->Y + static_cast<float>(entity->CollisionBoxY);
        const float right = left + static_cast<float>(entity->CollisionBoxWidth);
        const float bottom = top + static_cast<float>(entity->CollisionBoxHeight);
        const std::array<TQueryCorner, 4> box{TQueryCorner{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        // Two rectangles are apart exactly when one of their edge directions separates them.
        // Parallel edges share an axis, so two for the upright box and two for the turned area are
        // enough; one failed axis ends the test.
        if (ProjectionsMeet(area, box, 1, 0) && ProjectionsMeet(area, box, 0, 1) && ProjectionsMeet(area, box, c, s) &&
            ProjectionsMeet(area, box, -s, c))
            found.push_back(entity);
    });
    return found;
}

std::optional<std::pair<int, int>> CurrentMapSizeInPixels()
{
    // An empty result tells the caller that there is no map to measure, which a size of 0 would
    // not make clear.
    if (!CurrentMap || !CurrentMap->Tileset) return std::nullopt;
    return std::pair{GetMapWidth(*CurrentMap, 1), GetMapHeight(*CurrentMap, 1)};
}

void WireMapQueries()
{
    auto& projectiles = ProjectileServices();
    // Plain assignment, so calling this again leaves the same wiring.
    projectiles.EntitiesInArea = EntitiesInTurnedRectangle;
    projectiles.MapSizeInPixels = CurrentMapSizeInPixels;
    projectiles.BlockerAt = ProjectileBlockerAt;
    EffectServices().BlockerAt = GibBlockerAt;
}
