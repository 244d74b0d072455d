#include "world/weapons/map_queries.h"

#include "engine/graphics/image.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"
#include "world/weapons/projectile_services.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

struct TQueryCorner {
    float X, Y;
};

// Whether the projections of the two corner sets onto the axis (ax, ay) overlap.
bool ProjectionsMeet(const std::array<TQueryCorner, 4>& a, const std::array<TQueryCorner, 4>& b, float ax, float ay)
{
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
    return lowA <= highB && lowB <= highA;
}

}  // namespace

std::vector<Ref<TEntity>> EntitiesInTurnedRectangle(float x, float y, int w, int h, float rotation, int layer)
{
    const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // Local (lx, ly) lies at (x + lx cos - ly sin, y + lx sin + ly cos).
    const auto turned = [&](float lx, float ly) { return TQueryCorner{x + lx * c - ly * s, y + lx * s + ly * c}; };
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
        if (ProjectionsMeet(area, box, 1, 0) && ProjectionsMeet(area, box, 0, 1) && ProjectionsMeet(area, box, c, s) &&
            ProjectionsMeet(area, box, -s, c))
            found.push_back(entity);
    });
    return found;
}

std::optional<std::pair<int, int>> CurrentMapSizeInPixels()
{
    if (!CurrentMap || !CurrentMap->Tileset) return std::nullopt;
    return std::pair{GetMapWidth(*CurrentMap, 1), GetMapHeight(*CurrentMap, 1)};
}

void WireMapQueries()
{
    auto& projectiles = ProjectileServices();
    projectiles.EntitiesInArea = EntitiesInTurnedRectangle;
    projectiles.MapSizeInPixels = CurrentMapSizeInPixels;
}
