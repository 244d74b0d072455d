// Natives that steer the camera: its target and position, shakes, flashes and fades.
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_world.h"
#include "script/number_conversion.h"
#include "world/camera.h"
#include "world/entity.h"

namespace {

void sf_SetCameraTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The cast gives null for a null argument or an object that is no entity, and that null is
    // passed on as the target without raising a null-parameter error here.
    SetCameraTarget(std::dynamic_pointer_cast<TEntity>(thread.GetParameterObject(0)));
}

void sf_GetCameraTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueObject(GetCameraTarget());
}

void sf_GetCameraX(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // The camera position is a float, but scripts receive an int, converted by the shared script
    // rule; GetCameraY does the same.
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
    // Both coordinates are read as floats, so a script can place the camera at a fractional
    // position, though the getters report whole numbers.
    PositionCamera(static_cast<float>(thread.GetParameterFloat(0)), static_cast<float>(thread.GetParameterFloat(1)));
}

void sf_FlashCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    // All four arguments are read as ints, unlike those of the shake and fade natives. C++ leaves
    // the order of these reads open, so nothing may depend on it.
    FlashCamera(thread.GetParameterInteger(0), thread.GetParameterInteger(1), thread.GetParameterInteger(2),
                thread.GetParameterInteger(3));
}

void sf_ShakeCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // The second argument is read as a float and then converted, so a script may pass a computed
    // fraction where ShakeCamera takes an int.
    ShakeCamera(static_cast<float>(thread.GetParameterFloat(0)), FloatToScriptInt(thread.GetParameterFloat(1)));
}

void sf_FadeCamera(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    // Scripts supply the first three values only; the last three are fixed at -1 and cannot be set
    // from a script.
    FadeCamera(static_cast<float>(thread.GetParameterFloat(0)), static_cast<float>(thread.GetParameterFloat(1)),
               FloatToScriptInt(thread.GetParameterFloat(2)), -1, -1, -1);
}

}  // namespace

void RegisterCameraNatives()
{
    // Each handler is a plain function pointer, which lets RegisterNatives recognise an entry it
    // has already registered and skip it on a second call.
    RegisterNatives({
        {"SetCameraTarget", sf_SetCameraTarget},
        {"GetCameraTarget", sf_GetCameraTarget},
        {"GetCameraX", sf_GetCameraX},
        {"GetCameraY", sf_GetCameraY},
        {"PositionCamera", sf_PositionCamera},
        {"FlashCamera", sf_FlashCamera},
        {"ShakeCamera", sf_ShakeCamera},
        {"FadeCamera", sf_FadeCamera},
    });
}
