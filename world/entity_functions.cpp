/*
 * Offers entity fields and operations as free functions, with no range checks and no state of its
 * own. Setters take effect at once on the entity passed in, and whatever reads the fields later,
 * such as collision queries or Save, sees the new values.
 */
#include "world/entity_functions.h"

void MoveEntity(TEntity& entity, float dx, float dy, float dz)
{
    // A plain field write that does not call NoteUntoldEntityMoves, so a caller must see to that
    // where a view of entity positions depends on it. The same holds for PositionEntity.
    entity.X += dx;
    entity.Y += dy;
    entity.Z += dz;
}

void PositionEntity(TEntity& entity, float x, float y, float z)
{
    entity.X = x;
    entity.Y = y;
    entity.Z = z;
}

void GetEntityPosition(const TEntity& entity, float& x, float& y, float& z)
{
    x = entity.X;
    y = entity.Y;
    z = entity.Z;
}

// Collision and sight queries look on this layer. Save keeps only the low byte, so -1 would load
// as 255.
void SetEntityLayerIndex(TEntity& entity, int layerIndex) { entity.LayerIndex = layerIndex; }
int GetEntityLayerIndex(const TEntity& entity) { return entity.LayerIndex; }

void SetEntityColor(TEntity& entity, int red, int green, int blue)
{
    // Values are not clamped, and Save keeps the low byte of each: 256 would be written as 0.
    entity.Red = red;
    entity.Green = green;
    entity.Blue = blue;
}

void GetEntityColor(const TEntity& entity, int& red, int& green, int& blue)
{
    red = entity.Red;
    green = entity.Green;
    blue = entity.Blue;
}

void SetEntityAlpha(TEntity& entity, float alpha) { entity.Alpha = alpha; }
float GetEntityAlpha(const TEntity& entity) { return entity.Alpha; }
void SetEntityBlendMode(TEntity& entity, int blendMode) { entity.BlendMode = blendMode; }
int GetEntityBlendMode(const TEntity& entity) { return entity.BlendMode; }
void SetEntityEnabled(TEntity& entity, int enabled) { entity.Enabled = enabled; }
int GetEntityEnabled(const TEntity& entity) { return entity.Enabled; }
int CanEntityMoveTo(TEntity& entity, float x, float y) { return entity.CanMoveTo(x, y); }

void SetEntityScale(TEntity& entity, float x, float y)
{
    entity.ScaleX = x;
    entity.ScaleY = y;
}

void GetEntityScale(const TEntity& entity, float& x, float& y)
{
    x = entity.ScaleX;
    y = entity.ScaleY;
}

void SetEntityAngle(TEntity& entity, float angle) { entity.Angle = angle; }
float GetEntityAngle(const TEntity& entity) { return entity.Angle; }
// The link is weak: it does not keep the parent alive, and GetEntityParent answers null once the
// parent is gone or when none was set.
void SetEntityParent(TEntity& entity, const std::shared_ptr<TEntity>& parent) { entity.Parent = parent; }
std::shared_ptr<TEntity> GetEntityParent(const TEntity& entity) { return entity.Parent.lock(); }
void SetEntityImage(TEntity& entity, const std::shared_ptr<TImage>& image) { entity.Image = image; }
std::shared_ptr<TImage> GetEntityImage(const TEntity& entity) { return entity.Image; }
void SetEntityFrame(TEntity& entity, int frame) { entity.Frame = frame; }
int GetEntityFrame(const TEntity& entity) { return entity.Frame; }
// With -1 PaintCollision skips the entity; IsSolid is left as it was.
void SetEntityCollision(TEntity& entity, int collisionType) { entity.Collision = collisionType; }
int GetEntityCollision(const TEntity& entity) { return entity.Collision; }

void SetEntityCollisionBox(TEntity& entity, float x, float y, float width, float height)
{
    // The casts drop the fraction towards zero, so 7.9 becomes 7 and -0.5 becomes 0. Values must
    // fit in int32_t, since converting a larger float or a NaN is undefined.
    entity.CollisionBoxX = static_cast<int32_t>(x);
    entity.CollisionBoxY = static_cast<int32_t>(y);
    entity.CollisionBoxWidth = static_cast<int32_t>(width);
    entity.CollisionBoxHeight = static_cast<int32_t>(height);
}

void GetEntityCollisionBox(const TEntity& entity, float& x, float& y, float& width, float& height)
{
    x = static_cast<float>(entity.CollisionBoxX);
    y = static_cast<float>(entity.CollisionBoxY);
    width = static_cast<float>(entity.CollisionBoxWidth);
    height = static_cast<float>(entity.CollisionBoxHeight);
}

void UpdateEntity(TEntity& entity) { entity.Update(); }
void RenderEntity(TEntity& entity) { entity.Render(); }
// Calls Dispose rather than delete, since entities are held by shared pointers and their memory
// goes with the last of these.
void FreeEntity(TEntity& entity) { entity.Dispose(); }
