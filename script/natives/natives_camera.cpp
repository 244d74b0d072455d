// Natives that steer the camera: its target and position, shakes, flashes and fades.
#include "script/natives/native_library_world.h"
#include "script/natives/native_object_arguments.h"
#include "script/number_conversion.h"
#include "script/virtual_machine.h"
#include "world/camera.h"
#include "world/entity.h"

namespace {

void sf_SetCameraTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    SetCameraTarget(OptionalObjectParameter<TEntity>(thread, 0));
}

void sf_GetCameraTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueObject(GetCameraTarget());
}

void sf_GetCameraX(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(FloatToScriptInt(GetCameraX()));
}

void sf_GetCameraY(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(FloatToScriptInt(GetCameraY()));
}

void sf_PositionCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    PositionCamera(static_cast<float>(thread.GetParameterFloat(0)), static_cast<float>(thread.GetParameterFloat(1)));
}

void sf_FlashCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    FlashCamera(thread.GetParameterInteger(0), thread.GetParameterInteger(1), thread.GetParameterInteger(2),
                thread.GetParameterInteger(3));
}

void sf_ShakeCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    ShakeCamera(static_cast<float>(thread.GetParameterFloat(0)), FloatToScriptInt(thread.GetParameterFloat(1)));
}

void sf_FadeCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    FadeCamera(static_cast<float>(thread.GetParameterFloat(0)), static_cast<float>(thread.GetParameterFloat(1)),
               FloatToScriptInt(thread.GetParameterFloat(2)), -1, -1, -1);
}

}  // namespace

void RegisterCameraNatives()
{
    TVirtualMachine::RegisterFunction("SetCameraTarget", sf_SetCameraTarget);
    TVirtualMachine::RegisterFunction("GetCameraTarget", sf_GetCameraTarget);
    TVirtualMachine::RegisterFunction("GetCameraX", sf_GetCameraX);
    TVirtualMachine::RegisterFunction("GetCameraY", sf_GetCameraY);
    TVirtualMachine::RegisterFunction("PositionCamera", sf_PositionCamera);
    TVirtualMachine::RegisterFunction("FlashCamera", sf_FlashCamera);
    TVirtualMachine::RegisterFunction("ShakeCamera", sf_ShakeCamera);
    TVirtualMachine::RegisterFunction("FadeCamera", sf_FadeCamera);
}
