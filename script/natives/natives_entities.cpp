// Natives that find, move, colour and remove world entities.
#include "engine/geometry.h"
#include "script/natives/native_library_world.h"
#include "script/natives/native_object_arguments.h"
#include "script/number_conversion.h"
#include "script/virtual_machine.h"
#include "world/camera.h"
#include "world/entity.h"

namespace {

Ref<TEntity> EntityParameter(TScriptThread& thread, int32_t index) { return ObjectParameter<TEntity>(thread, index); }

void sf_GetEntityCenterX(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto entity = EntityParameter(thread, 0);
    thread.SetReturnValueInteger(FloatToScriptInt(entity->X + entity->CollisionBoxWidth / 2));
}

void sf_GetEntityCenterY(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto entity = EntityParameter(thread, 0);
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
    thread.SetReturnValueInteger(FloatToScriptInt(EntityParameter(thread, 0)->X));
}

void sf_GetEntityY(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(FloatToScriptInt(EntityParameter(thread, 0)->Y));
}

void sf_PositionEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    const auto entity = EntityParameter(thread, 0);
    entity->X = static_cast<float>(thread.GetParameterFloat(1));
    entity->Y = static_cast<float>(thread.GetParameterFloat(2));
}

void sf_SetEntityColor(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    const auto entity = EntityParameter(thread, 0);
    entity->Red = thread.GetParameterInteger(1);
    entity->Green = thread.GetParameterInteger(2);
    entity->Blue = thread.GetParameterInteger(3);
}

// Unlike the entity's own centre, this one counts the collision box offset.
void CollisionBoxCentre(const TEntity& entity, float& x, float& y)
{
    x = entity.X + static_cast<float>(entity.CollisionBoxX + entity.CollisionBoxWidth / 2);
    y = entity.Y + static_cast<float>(entity.CollisionBoxY + entity.CollisionBoxHeight / 2);
}

void sf_DistanceBetweenEntities(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto a = EntityParameter(thread, 0);
    const auto b = EntityParameter(thread, 1);
    float ax, ay, bx, by;
    CollisionBoxCentre(*a, ax, ay);
    CollisionBoxCentre(*b, bx, by);
    thread.SetReturnValueInteger(FloatToScriptInt(DistanceBetweenPoints(ax, ay, bx, by)));
}

void sf_SetEntityFrame(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = EntityParameter(thread, 0);
    entity->Frame = thread.GetParameterInteger(1);
}

void sf_DestroyEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    EntityParameter(thread, 0)->Dispose();
}

void sf_MoveEntityToEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    const auto entity = EntityParameter(thread, 0);
    const auto target = EntityParameter(thread, 1);
    const float speed = static_cast<float>(thread.GetParameterFloat(2));
    const float x = target->X + static_cast<float>(target->CollisionBoxWidth / 2 - entity->CollisionBoxWidth / 2);
    const float y = target->Y + static_cast<float>(target->CollisionBoxHeight / 2 - entity->CollisionBoxHeight / 2);
    entity->MoveTo(x, y, speed);
}

void sf_MoveEntityTo(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    const auto entity = EntityParameter(thread, 0);
    entity->MoveTo(static_cast<float>(thread.GetParameterFloat(1)), static_cast<float>(thread.GetParameterFloat(2)),
                   static_cast<float>(thread.GetParameterFloat(3)));
}

void sf_EntityMoving(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(EntityParameter(thread, 0)->IsMoving);
}

void sf_SetEntityEnabled(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = EntityParameter(thread, 0);
    entity->Enabled = thread.GetParameterInteger(1);
}

void sf_SetEntityVisible(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = EntityParameter(thread, 0);
    entity->Visible = thread.GetParameterInteger(1);
}

void sf_TeleportEntity(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const auto entity = EntityParameter(thread, 0);
    const auto destination = EntityParameter(thread, 1);
    entity->X = destination->X;
    entity->Y = destination->Y;
    entity->LayerIndex = destination->LayerIndex;
    // Setting the target again makes the camera jump instead of gliding across the map.
    if (GetCameraTarget() == entity) SetCameraTarget(entity);
}

}  // namespace

void RegisterEntityNatives()
{
    TVirtualMachine::RegisterFunction("GetEntityCenterX", sf_GetEntityCenterX);
    TVirtualMachine::RegisterFunction("GetEntityCenterY", sf_GetEntityCenterY);
    TVirtualMachine::RegisterFunction("GetEntityByName", sf_GetEntityByName);
    TVirtualMachine::RegisterFunction("FindEntityByName", sf_GetEntityByName);
    TVirtualMachine::RegisterFunction("GetEntityX", sf_GetEntityX);
    TVirtualMachine::RegisterFunction("GetEntityY", sf_GetEntityY);
    TVirtualMachine::RegisterFunction("PositionEntity", sf_PositionEntity);
    TVirtualMachine::RegisterFunction("SetEntityColor", sf_SetEntityColor);
    TVirtualMachine::RegisterFunction("DistanceBetweenEntities", sf_DistanceBetweenEntities);
    TVirtualMachine::RegisterFunction("SetEntityFrame", sf_SetEntityFrame);
    TVirtualMachine::RegisterFunction("DestroyEntity", sf_DestroyEntity);
    TVirtualMachine::RegisterFunction("MoveEntityToEntity", sf_MoveEntityToEntity);
    TVirtualMachine::RegisterFunction("MoveEntityTo", sf_MoveEntityTo);
    TVirtualMachine::RegisterFunction("EntityMoving", sf_EntityMoving);
    TVirtualMachine::RegisterFunction("SetEntityEnabled", sf_SetEntityEnabled);
    TVirtualMachine::RegisterFunction("SetEntityVisible", sf_SetEntityVisible);
    TVirtualMachine::RegisterFunction("TeleportEntity", sf_TeleportEntity);
}
