/*
 * Registers the world groups through one call, in fixed order.
 */
#include "script/natives/native_library_world.h"

void RegisterWorldNatives()
{
    RegisterEntityNatives();
    RegisterCameraNatives();
    RegisterEventNatives();
    RegisterObjectiveNatives();
    RegisterMapObjectNatives();
}
