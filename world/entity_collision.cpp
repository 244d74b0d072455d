/*
 * Answers an entity's collision and sight questions by placing its collision box, or a given
 * rectangle or line, in the world and asking the current map. The map queries use the entity's
 * LayerIndex, and with no current map they report nothing found, so sight then counts as clear.
 * PaintCollision works the other way and hands the entity's own box to CollideRect with the entity
 * as owner. CollidesWith needs no map, since it compares two boxes directly.
 */
#include "engine/geometry.h"
#include "platform/phase_clock.h"
#include "world/collision_layer.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/map_functions.h"

#include <algorithm>
#include <array>

namespace {

// An empty list gives false, so callers that take empty to mean any type must test for that first.
bool Listed(const std::vector<int32_t>& types, int32_t type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

void TEntity::PaintCollision(int32_t mask)
{
    // A solid entity whose Collision is -1 is skipped. shared_from_this needs a shared_ptr to hold
    // the entity already, so this cannot run from a constructor.
    if (IsSolid == 1 && Collision != -1)
        CollideRect(X + CollisionBoxX, Y + CollisionBoxY, static_cast<float>(CollisionBoxWidth),
                    static_cast<float>(CollisionBoxHeight), 1, mask, shared_from_this());
}

int TEntity::RectCollide(float x, float y, float width, float height)
{
    TMap* map = CurrentMap.get();
    if (!map) return 0;
    // Hits owned by this entity are passed over, so a rectangle that meets only the entity itself
    // gives 0.
    for (const auto& owner : map->RectCollide(x, y, width, height, LayerIndex, 0, 0))
        if (owner.get() != this) return 1;
    return 0;
}

// x and y stand for the entity's position, not the box's corner, so a move can be tried before X
// and Y change. Unlike in RectCollide, nothing here filters out the entity itself. A null kind
// asks for owners of every kind.
std::vector<std::shared_ptr<TObject>> TEntity::OwnersUnderBoxAt(float x, float y,
                                                                bool (*kind)(const TEntity& entity)) const
{
    TMap* map = CurrentMap.get();
    if (!map) return {};
    const float left = x + static_cast<float>(CollisionBoxX), top = y + static_cast<float>(CollisionBoxY);
    const float width = static_cast<float>(CollisionBoxWidth), height = static_cast<float>(CollisionBoxHeight);
    if (kind) return map->RectCollideOfKind(left, top, width, height, LayerIndex, kind);
    return map->RectCollide(left, top, width, height, LayerIndex, 0, 0);
}

bool TEntity::AnyOwnerUnderBoxAt(float x, float y, bool (*kind)(const TEntity& entity),
                                 const std::function<bool(const TObject* owner)>& test) const
{
    TMap* map = CurrentMap.get();
    if (!map) return false;
    return map->AnyOwnerUnderRectOfKind(x + static_cast<float>(CollisionBoxX), y + static_cast<float>(CollisionBoxY),
                                        static_cast<float>(CollisionBoxWidth), static_cast<float>(CollisionBoxHeight),
                                        LayerIndex, kind, test);
}

int TEntity::CollidesWith(const TEntity& other) const
{
    // Positions lose their fraction before the offsets are added: X 10.9 with CollisionBoxX 2 puts
    // the left edge at 12, not 12.9.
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
    // Each hit adds its type, so a type can appear more than once.
    for (const auto& owner : map->RectCollide(x, y, width, height, LayerIndex, 0, 0))
        if (owner && owner.get() != this) types.push_back(CollisionTypeOf(*owner));
    return types;
}

int TEntity::CheckForCollision(float x, float y, float width, float height, const std::vector<int32_t>& types)
{
    // With types {3}, hits of types 0 and 3 give 1 at the second; with types empty the first hit
    // is enough.
    for (int32_t type : CollisionTypes(x, y, width, height))
        if (types.empty() || Listed(types, type)) return 1;
    return 0;
}

namespace {

// Whether anything but the entity on one of the lines blocks it: any hit when types is empty,
// else hits of a listed type.
bool SightBlocked(const TEntity& self, std::span<const TMap::TLine> lines, const std::vector<int32_t>& types)
{
    const TPhaseScope phase(TPhase::Collision);
    TMap* map = CurrentMap.get();
    if (!map) return false;
    return map->AnyLineMeets(lines, self.LayerIndex, [&](const TObject& owner) {
        return &owner != &self && (types.empty() || Listed(types, CollisionTypeOf(owner)));
    });
}

}  // namespace

int TEntity::InLineOfSight(float x1, float y1, float x2, float y2, const std::vector<int32_t>& types, int)
{
    const TMap::TLine line{x1, y1, x2, y2};
    return SightBlocked(*this, {&line, 1}, types) ? 0 : 1;
}

int TEntity::InLineOfSightEntityRect(TEntity& a, float x, float y, float width, float height,
                                     const std::vector<int32_t>& types, int)
{
    const float ax = a.X + a.CollisionBoxX, ay = a.Y + a.CollisionBoxY;
    const float aw = static_cast<float>(a.CollisionBoxWidth), ah = static_cast<float>(a.CollisionBoxHeight);
    // Each line joins matching corners, set in by 1 at the left and top and by 2 at the right and
    // bottom: a box at 0 that is 16 wide gives 1 and 14.
    const std::array<TMap::TLine, 4> corners{{
        {ax + 1, ay + 1, x + 1, y + 1},
        {ax + aw - 2, ay + 1, x + width - 2, y + 1},
        {ax + 1, ay + ah - 2, x + 1, y + height - 2},
        {ax + aw - 2, ay + ah - 2, x + width - 2, y + height - 2},
    }};
    // Sight needs all four clear, and whether one is blocked does not depend on the others.
    return SightBlocked(a, corners, types) ? 0 : 1;
}

// Only a is exempt from blocking. The lines end inside b's box, so a hit owned by b blocks sight
// when types is empty or lists its type. The flag has no effect on the result.
int TEntity::InLineOfSightEntities(TEntity& a, const TEntity& b, const std::vector<int32_t>& types, int flag)
{
    return InLineOfSightEntityRect(a, b.X + b.CollisionBoxX, b.Y + b.CollisionBoxY,
                                   static_cast<float>(b.CollisionBoxWidth), static_cast<float>(b.CollisionBoxHeight),
                                   types, flag);
}
