/*
 * Fills the script library by running one registration function per group, from lists through to
 * the session. The calls follow the library's table order, so a new group belongs at its place in
 * that table.
 */
#include "script/natives/script_natives.h"

#include "script/natives/native_library.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_library_session.h"
#include "script/natives/native_library_world.h"

void RegisterScriptNatives()
{
    RegisterListNatives();
    RegisterMathNatives();
    RegisterConversionNatives();
    RegisterTextNatives();
    RegisterTimerNatives();
    RegisterFileStreamNatives();
    RegisterFileSystemNatives();
    RegisterConsoleNatives();
    RegisterObjectQueryNatives();
    RegisterDrawingNatives();
    RegisterSoundNatives();
    RegisterInputNatives();
    RegisterWorldNatives();
    RegisterSessionNatives();
}
