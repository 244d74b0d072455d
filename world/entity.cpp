/*
 * Keeps the global entity lists and the basic operations on their members. Entities enter through
 * JoinEntityList; Dispose takes them out of the lists defined here, drops references and marks
 * them Disposed. Lookups by name or id scan EntityList, movement asks CanMoveTo before changing
 * the position, and a depth key decides which of two entities is drawn in front.
 */
#include "world/entity.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/geometry.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "world/entity_lists.h"

#include <algorithm>
#include <cmath>
#include <vector>

TObjectList<TEntity> EntityList;
TObjectList<TEntity> HitTargetList;
TObjectList<TEntity> RenderEntityList;
int32_t NextDynamicEntityID = 0;

TEntity::TEntity()
{
    int64_t now = MilliSecs();
    _objectiveFlashDurationTimer = now;
    _objectiveFlashTimer = now;
    _lastMoveRequest = now;
}

void JoinEntityList(const std::shared_ptr<TEntity>& entity)
{
    if (entity->Disposed != 0) return;
    EntityList.AddLast(entity);
    // Classes that projectiles test say so in their constructors.
    if (entity->InProjectileTargetList == 1) HitTargetList.AddLast(entity);
}

std::shared_ptr<TEntity> CreateEntity(const TTypeId* type)
{
    // A null or unrelated type is refused before anything is constructed.
    if (!type || !type->ExtendsType(TypeIdOf<TEntity>())) return nullptr;
    auto entity = std::dynamic_pointer_cast<TEntity>(type->NewObject());
    if (entity) JoinEntityList(entity);
    return entity;
}

void DisposeWithChildren(const std::shared_ptr<TEntity>& entity)
{
    // Children are gathered first because disposing them removes entries from EntityList, which
    // must not happen during the walk over it. Recursion disposes the deepest descendants first.
    std::vector<std::shared_ptr<TEntity>> children;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (e->Parent.lock() == entity) children.push_back(e);
    });
    for (const auto& child : children) DisposeWithChildren(child);
    entity->Dispose();
}

void TEntity::Dispose()
{
    // The lists may hold the last reference; stay alive until this call is over.
    auto self = weak_from_this().lock();
    EntityList.Remove(this);
    HitTargetList.Remove(this);
    RenderEntityList.Remove(this);
    InProjectileTargetList = 0;
    Disposed = 1;
    Parent.reset();
    Zone.reset();
    _currentPath.reset();
    _currentPathCells = {};
    _pathTarget.reset();
    Animation.reset();
    _aoeWeaponLastFrame.reset();
}

// With eightWay 1 a move of (2, -5) gives 1; otherwise the horizontal part wins and gives 6,
// however small it is beside the vertical one. A move of (0.05, 3) counts as purely vertical and
// gives 3.
int TEntity::DetermineDirection(int current, float dx, float dy, int eightWay)
{
    if (std::fabs(dx) < 0.1f) dx = 0;
    if (std::fabs(dy) < 0.1f) dy = 0;
    if (eightWay == 1) {
        if (dx > 0 && dy > 0) return 4;
        if (dx > 0 && dy < 0) return 1;
        if (dx < 0 && dy > 0) return 5;
        if (dx < 0 && dy < 0) return 2;
    }
    if (dx < 0) return 7;
    if (dx > 0) return 6;
    if (dy > 0) return 3;
    if (dy < 0) return 0;
    return current;
}

std::shared_ptr<TEntity> TEntity::EntityByName(const std::string& name)
{
    std::shared_ptr<TEntity> found;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (EqualsIgnoreCase(e->Name, name)) found = e;
        // Returning false once something is found asks ForEach to stop, so the first match in list
        // order is the result, or null without one.
        return !found;
    });
    return found;
}

std::shared_ptr<TEntity> TEntity::EntityByUID(int32_t id)
{
    std::shared_ptr<TEntity> found;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (e->UniqueID == id) found = e;
        return !found;
    });
    return found;
}

void TEntity::FlashObjective(int32_t duration)
{
    _objectiveFlashDurationTimer = MilliSecs();
    _objectiveFlashDuration = duration;
}

// Takes the current counter value and then advances it, so the first generated id is 0.
void TEntity::GenerateDynamicID() { UniqueID = NextDynamicEntityID++; }

void TEntity::MoveTo(float x, float y, float speed)
{
    IsMoving = 1;
    MoveTargetX = x;
    MoveTargetY = y;
    MoveSpeed = speed;
}

int TEntity::MoveToWithCollision(float x, float y)
{
    if (CanMoveTo(x, y)) {
        X = x;
        Y = y;
        return 1;
    }
    // The diagonal is blocked, so each axis is tried alone from the present position. Reaching the
    // last test means that x is blocked too.
    if (CanMoveTo(x, Y)) {
        X = x;
        return 1;
    }
    if (CanMoveTo(X, y)) {
        Y = y;
        return 1;
    }
    return 0;
}

void TEntity::Centre(float& x, float& y) const
{
    if (Image) {
        // Integer division drops the half: a width of 33 adds 16.
        x = X + Image->Width / 2;
        y = Y + Image->Height / 2;
    } else {
        x = X + CollisionBoxX + CollisionBoxWidth / 2;
        y = Y + CollisionBoxY + CollisionBoxHeight / 2;
    }
}

float TEntity::DistanceBetweenEntities(const TEntity& a, const TEntity& b)
{
    float ax, ay, bx, by;
    a.Centre(ax, ay);
    b.Centre(bx, by);
    return DistanceBetweenPoints(ax, ay, bx, by);
}

int TEntity::DepthSortCompare(const TEntity& a, const TEntity& b)
{
    auto key = [](const TEntity& e) {
        // The key is the middle of the collision box plus the biases. With Y 100, box offset 20
        // and box height 11 it is 100 + 20 + 5 = 125; an image bias of 30 exceeds the offset by 10
        // and makes it 135. An image bias below the offset adds nothing.
        float k = e.Y + (e.CollisionBoxY + e.CollisionBoxHeight / 2) + e.DepthBias;
        if (e.Image) k += std::max(0, e.Image->DepthBias - e.CollisionBoxY);
        return k;
    };
    // Equal keys give 0 in both directions, so neither entity counts as in front.
    return key(a) > key(b) ? 1 : 0;
}
