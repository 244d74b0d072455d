// Natives over the current map's night lighting and zombie kinds, the zombie limits and the
// difficulty level.
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"
#include "world/map_functions.h"

#include <cmath>
#include <cstdint>

namespace {

// Gives the current map after two checks, a running game and then a loaded map. The dereference at
// the end relies on Error not returning, so keep the null test ahead of it.
TMap& GameMap(TScriptThread& thread, const char* native)
{
    RequireInGame(thread, native);
    if (!CurrentMap) thread.Error(std::string(native) + " needs a loaded map.");
    return *CurrentMap;
}

// The member pointer picks which TMap field to write, so one function serves all the map setters.
// The map is fetched before the value is read, so a call outside a game fails on that first. The
// integer is stored as given.
void SetMapFlag(TScriptThread& thread, const char* native, int32_t TMap::*field)
{
    thread.CheckParameterCount(1);
    TMap& map = GameMap(thread, native);
    map.*field = thread.GetParameterInteger(0);
}

// Reading counterpart of SetMapFlag, with the same checks on game and map. It returns the field's
// stored integer, so a script gets back what a setter wrote.
void GetMapFlag(TScriptThread& thread, const char* native, int32_t TMap::*field)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(GameMap(thread, native).*field);
}

// The limits live in the game state, not in the map, so this needs a running game but no loaded
// map.
void SetZombieLimit(TScriptThread& thread, const char* native, TGameStateField field)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, native);
    const int32_t count = thread.GetParameterInteger(0);
    // The count is not clamped here: 0 and negative numbers go to the service as they are.
    if (NativeSessionServices().SetGameStateValue) NativeSessionServices().SetGameStateValue(field, count);
}

void sf_SetNightMode(TScriptThread& thread) { SetMapFlag(thread, "SetNightMode", &TMap::NightTime); }

void sf_SetSpawnZombies(TScriptThread& thread) { SetMapFlag(thread, "SetSpawnZombies", &TMap::SpawnZombies); }

void sf_SetSpawnFodderZombies(TScriptThread& thread)
{
    SetMapFlag(thread, "SetSpawnFodderZombies", &TMap::SpawnFodderZombies);
}

void sf_GetSpawnFodderZombies(TScriptThread& thread)
{
    GetMapFlag(thread, "GetSpawnFodderZombies", &TMap::SpawnFodderZombies);
}

void sf_SetSpawnGroundZombies(TScriptThread& thread)
{
    SetMapFlag(thread, "SetSpawnGroundZombies", &TMap::SpawnGroundZombies);
}

void sf_GetSpawnGroundZombies(TScriptThread& thread)
{
    GetMapFlag(thread, "GetSpawnGroundZombies", &TMap::SpawnGroundZombies);
}

void sf_SetMaximumZombies(TScriptThread& thread)
{
    SetZombieLimit(thread, "SetMaximumZombies", TGameStateField::_maximumZombies);
}

void sf_SetMaximumFodderZombies(TScriptThread& thread)
{
    SetZombieLimit(thread, "SetMaximumFodderZombies", TGameStateField::_maximumFodderZombies);
}

void sf_SetDifficultyCurve(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "SetDifficultyCurve");
    // Cuts the fraction toward zero before the range check: 2.9 becomes 2 and -2.9 becomes -2.
    const double level = std::trunc(thread.GetParameterFloat(0));
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    // The check has to come before the cast below, because converting a double outside the int32_t
    // range is undefined.
    if (!(level >= INT32_MIN && level <= INT32_MAX)) thread.Error("Difficulty level is out of range.");
    if (NativeSessionServices().UpdateDifficultyCurve) NativeSessionServices().UpdateDifficultyCurve(static_cast<int32_t>(level));
}

}  // namespace

// Only the fodder and ground settings have a getter in this table; the other entries can be set
// but not read back here.
void RegisterSpawningNatives()
{
    RegisterNatives({
        {"SetNightMode", sf_SetNightMode},
        {"SetSpawnZombies", sf_SetSpawnZombies},
        {"SetSpawnFodderZombies", sf_SetSpawnFodderZombies},
        {"GetSpawnFodderZombies", sf_GetSpawnFodderZombies},
        {"SetSpawnGroundZombies", sf_SetSpawnGroundZombies},
        {"GetSpawnGroundZombies", sf_GetSpawnGroundZombies},
        {"SetMaximumZombies", sf_SetMaximumZombies},
        {"SetMaximumFodderZombies", sf_SetMaximumFodderZombies},
        {"SetDifficultyCurve", sf_SetDifficultyCurve},
    });
}
