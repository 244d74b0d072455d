#include "engine/geometry.h"
#include "platform/phase_clock.h"
#include "world/collision_layer.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/map_functions.h"

#include <algorithm>

namespace {

bool Listed(const std::vector<int32_t>& types, int32_t type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

void TEntity::PaintCollision(int32_t mask)
{
    if (IsSolid == 1 && Collision != -1)
        CollideRect(X + CollisionBoxX, Y + CollisionBoxY, static_cast<float>(CollisionBoxWidth),
                    static_cast<float>(CollisionBoxHeight), 1, mask, shared_from_this());
}

int TEntity::RectCollide(float x, float y, float width, float height)
{
    TMap* map = CurrentMap.get();
    if (!map) return 0;
    for (const auto& owner : map->RectCollide(x, y, width, height, LayerIndex, 0, 0))
        if (owner.get() != this) return 1;
    return 0;
}

std::vector<std::shared_ptr<TObject>> TEntity::OwnersUnderBoxAt(float x, float y) const
{
    TMap* map = CurrentMap.get();
    if (!map) return {};
    return map->RectCollide(x + static_cast<float>(CollisionBoxX), y + static_cast<float>(CollisionBoxY),
                            static_cast<float>(CollisionBoxWidth), static_cast<float>(CollisionBoxHeight), LayerIndex, 0,
                            0);
}

int TEntity::CollidesWith(const TEntity& other) const
{
    return RectsOverlap(static_cast<int>(X) + CollisionBoxX, static_cast<int>(Y) + CollisionBoxY, CollisionBoxWidth,
                        CollisionBoxHeight, static_cast<int>(other.X) + other.CollisionBoxX,
                        static_cast<int>(other.Y) + other.CollisionBoxY, other.CollisionBoxWidth,
                        other.CollisionBoxHeight);
}

std::vector<int32_t> TEntity::CollisionTypes(float x, float y, float width, float height)
{
    std::vector<int32_t> types;
    TMap* map = CurrentMap.get();
    if (!map) return types;
    for (const auto& owner : map->RectCollide(x, y, width, height, LayerIndex, 0, 0))
        if (owner && owner.get() != this) types.push_back(CollisionTypeOf(*owner));
    return types;
}

int TEntity::CheckForCollision(float x, float y, float width, float height, const std::vector<int32_t>& types)
{
    for (int32_t type : CollisionTypes(x, y, width, height))
        if (types.empty() || Listed(types, type)) return 1;
    return 0;
}

int TEntity::InLineOfSight(float x1, float y1, float x2, float y2, const std::vector<int32_t>& types, int)
{
    const TPhaseScope phase(TPhase::Collision);
    TMap* map = CurrentMap.get();
    if (!map) return 1;
    const bool blocked = map->LineMeets(x1, y1, x2, y2, LayerIndex, [&](const TObject& owner) {
        return &owner != this && (types.empty() || Listed(types, CollisionTypeOf(owner)));
    });
    return blocked ? 0 : 1;
}

int TEntity::InLineOfSightEntityRect(TEntity& a, float x, float y, float width, float height,
                                     const std::vector<int32_t>& types, int flag)
{
    const float ax = a.X + a.CollisionBoxX, ay = a.Y + a.CollisionBoxY;
    const float aw = static_cast<float>(a.CollisionBoxWidth), ah = static_cast<float>(a.CollisionBoxHeight);
    const float corners[4][4] = {
        {ax + 1, ay + 1, x + 1, y + 1},
        {ax + aw - 2, ay + 1, x + width - 2, y + 1},
        {ax + 1, ay + ah - 2, x + 1, y + height - 2},
        {ax + aw - 2, ay + ah - 2, x + width - 2, y + height - 2},
    };
    for (const auto& line : corners)
        if (!a.InLineOfSight(line[0], line[1], line[2], line[3], types, flag)) return 0;
    return 1;
}

int TEntity::InLineOfSightEntities(TEntity& a, const TEntity& b, const std::vector<int32_t>& types, int flag)
{
    return InLineOfSightEntityRect(a, b.X + b.CollisionBoxX, b.Y + b.CollisionBoxY,
                                   static_cast<float>(b.CollisionBoxWidth), static_cast<float>(b.CollisionBoxHeight),
                                   types, flag);
}
