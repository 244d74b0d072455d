// Natives that find, move, colour and remove world entities.
#include "engine/geometry.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_world.h"
#include "script/number_conversion.h"
#include "world/camera.h"
#include "world/entity.h"

namespace {

// Finds world entities by name and lets scripts read or change them through the returned object.
// Some natives write straight into the entity's fields, while movement and removal go through its
// own MoveTo and Dispose. Positions reach scripts as whole numbers but are accepted as floats. Two
// kinds of centre are in use: GetEntityCenterX, GetEntityCenterY and MoveEntityToEntity leave out
// the collision box offset, and DistanceBetweenEntities counts it.
void sf_GetEntityCenterX(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    // Half the box width is added to the entity's own X: at X 100 with a box 32 wide the result is
    // 116.
    thread.SetReturnValueInteger(FloatToScriptInt(entity->X + entity->CollisionBoxWidth / 2));
}

void sf_GetEntityCenterY(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    thread.SetReturnValueInteger(FloatToScriptInt(entity->Y + entity->CollisionBoxHeight / 2));
}

void sf_GetEntityByName(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueObject(TEntity::EntityByName(thread.GetParameterString(0)));
}

void sf_GetEntityX(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The script gets a whole number, so reading a position and passing it back to PositionEntity
    // can lose the fraction.
    thread.SetReturnValueInteger(FloatToScriptInt(ObjectArgument<TEntity>(thread, 0)->X));
}

void sf_GetEntityY(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(FloatToScriptInt(ObjectArgument<TEntity>(thread, 0)->Y));
}

void sf_PositionEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    // Sets the position at once, without MoveTo, and leaves the layer and the camera alone;
    // TeleportEntity handles those two.
    entity->X = static_cast<float>(thread.GetParameterFloat(1));
    entity->Y = static_cast<float>(thread.GetParameterFloat(2));
}

void sf_SetEntityColor(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    entity->Red = thread.GetParameterInteger(1);
    entity->Green = thread.GetParameterInteger(2);
    entity->Blue = thread.GetParameterInteger(3);
}

// Unlike the entity's own centre, this one counts the collision box offset.
void CollisionBoxCentre(const TEntity& entity, float& x, float& y)
{
    // At X 100 with a box offset of 8 and a width of 16, the centre is 100 + 8 + 8 = 116.
    x = entity.X + static_cast<float>(entity.CollisionBoxX + entity.CollisionBoxWidth / 2);
    y = entity.Y + static_cast<float>(entity.CollisionBoxY + entity.CollisionBoxHeight / 2);
}

void sf_DistanceBetweenEntities(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto a = ObjectArgument<TEntity>(thread, 0);
    const auto b = ObjectArgument<TEntity>(thread, 1);
    float ax, ay, bx, by;
    // Both points come from the same helper, so the box offsets are counted alike on both sides.
    CollisionBoxCentre(*a, ax, ay);
    CollisionBoxCentre(*b, bx, by);
    thread.SetReturnValueInteger(FloatToScriptInt(DistanceBetweenPoints(ax, ay, bx, by)));
}

void sf_SetEntityFrame(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    // The frame is stored as given; nothing here compares it with the number of frames in the
    // entity's image.
    entity->Frame = thread.GetParameterInteger(1);
}

void sf_DestroyEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Calls the entity's own Dispose and does not delete the object, which lives on while a script
    // or the world still holds it.
    ObjectArgument<TEntity>(thread, 0)->Dispose();
}

void sf_MoveEntityToEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    const auto target = ObjectArgument<TEntity>(thread, 1);
    const float speed = static_cast<float>(thread.GetParameterFloat(2));
    // Shifts the goal by half the difference in box size so that the centres meet. With the target
    // at X 100 and 32 wide and the entity 16 wide, the goal is 100 + 16 - 8 = 108, and both
    // centres lie at 116. The goal is worked out once, so a target that moves later is not
    // followed.
    const float x = target->X + static_cast<float>(target->CollisionBoxWidth / 2 - entity->CollisionBoxWidth / 2);
    const float y = target->Y + static_cast<float>(target->CollisionBoxHeight / 2 - entity->CollisionBoxHeight / 2);
    entity->MoveTo(x, y, speed);
}

void sf_MoveEntityTo(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    // The goal is for the entity's own X and Y, with no centring on the box as in
    // MoveEntityToEntity.
    entity->MoveTo(static_cast<float>(thread.GetParameterFloat(1)), static_cast<float>(thread.GetParameterFloat(2)),
                   static_cast<float>(thread.GetParameterFloat(3)));
}

void sf_EntityMoving(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Reports the entity's current state and returns at once; it does not wait for a movement to
    // end.
    thread.SetReturnValueInteger(ObjectArgument<TEntity>(thread, 0)->IsMoving);
}

void sf_SetEntityEnabled(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    // Changes this one field only, so a disabled entity keeps its Visible value.
    entity->Enabled = thread.GetParameterInteger(1);
}

void sf_SetEntityVisible(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    entity->Visible = thread.GetParameterInteger(1);
}

void sf_TeleportEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = ObjectArgument<TEntity>(thread, 0);
    const auto destination = ObjectArgument<TEntity>(thread, 1);
    // Copies the raw position and does not centre, so entities with boxes of different sizes line
    // up at X and Y, not at their middles.
    entity->X = destination->X;
    entity->Y = destination->Y;
    // The layer must follow the position, or the entity would stay on its old layer at the new
    // place.
    entity->LayerIndex = destination->LayerIndex;
    // Setting the target again makes the camera jump instead of gliding across the map.
    if (GetCameraTarget() == entity) SetCameraTarget(entity);
}

}  // namespace

void RegisterEntityNatives()
{
    // FindEntityByName is a second name for GetEntityByName; both run the same function.
    RegisterNatives({
        {"GetEntityCenterX", sf_GetEntityCenterX},
        {"GetEntityCenterY", sf_GetEntityCenterY},
        {"GetEntityByName", sf_GetEntityByName},
        {"FindEntityByName", sf_GetEntityByName},
        {"GetEntityX", sf_GetEntityX},
        {"GetEntityY", sf_GetEntityY},
        {"PositionEntity", sf_PositionEntity},
        {"SetEntityColor", sf_SetEntityColor},
        {"DistanceBetweenEntities", sf_DistanceBetweenEntities},
        {"SetEntityFrame", sf_SetEntityFrame},
        {"DestroyEntity", sf_DestroyEntity},
        {"MoveEntityToEntity", sf_MoveEntityToEntity},
        {"MoveEntityTo", sf_MoveEntityTo},
        {"EntityMoving", sf_EntityMoving},
        {"SetEntityEnabled", sf_SetEntityEnabled},
        {"SetEntityVisible", sf_SetEntityVisible},
        {"TeleportEntity", sf_TeleportEntity},
    });
}
