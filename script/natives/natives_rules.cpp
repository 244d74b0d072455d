// Natives that set the rules of play: the starting weapon, damage between players, spawning
// and death screens, and HUD elements.
#include "engine/core/game_engine.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/native_arguments.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"
#include "world/entity.h"
#include "world/world_services.h"

namespace {

// Shared path of the one-flag setters below. It checks the argument count first, then that a game
// is running, and only then reads the value and hands it to the session service under the given
// field. Keep the native argument equal to the name listed in RegisterRulesNatives.
void SetGameStateFlag(TScriptThread& thread, const char* native, TGameStateField field)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, native);
    const int32_t value = thread.GetParameterInteger(0);
    // The integer goes on as given, so 2 stays 2 and is not turned into 1. With no
    // SetGameStateValue service installed the call has no effect.
    if (NativeSessionServices().SetGameStateValue) NativeSessionServices().SetGameStateValue(field, value);
}

// Makes no in-game check of its own, unlike the flag setters. The name is handed on without
// testing here that such a weapon exists.
void sf_SetStartingWeapon(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const std::string name = thread.GetParameterString(0);
    if (NativeSessionServices().SetStartingWeaponName) NativeSessionServices().SetStartingWeaponName(name);
}

// Writes one value to two places, the configuration and the world services. A change to how the
// setting is stored has to keep both in step.
void sf_SetFriendlyFire(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const int32_t flag = thread.GetParameterInteger(0);
    // Skipped when there is no engine or no configuration; the world's copy below is written
    // either way.
    if (GameEngine && GameEngine->_configFile) GameEngine->_configFile->Game_FriendlyFire = flag;
    // The damage paths of the world read their own copy of the setting.
    WorldServices().FriendlyFire = flag;
}

void sf_SetPVP(TScriptThread& thread) { SetGameStateFlag(thread, "SetPVP", TGameStateField::_isPVP); }

void sf_SetManualSpawning(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetManualSpawning", TGameStateField::_manualSpawning);
}

void sf_SetManualDeathScreen(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetManualDeathScreen", TGameStateField::_manualDeathScreen);
}

void sf_SetUseRandomSpawning(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetUseRandomSpawning", TGameStateField::_useRandomSpawning);
}

void sf_SetDrawPlayerCompassPips(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetDrawPlayerCompassPips", TGameStateField::_drawPlayerCompassPips);
}

void sf_SetDrawZombieCompassPips(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetDrawZombieCompassPips", TGameStateField::_drawZombieCompassPips);
}

void sf_SetLocalCompassTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "SetLocalCompassTarget");
    // No null test follows, so an absent target would reach the service as it is.
    const auto target = OptionalObjectArgument<TEntity>(thread, 0);
    if (NativeSessionServices().SetLocalCompassTarget) NativeSessionServices().SetLocalCompassTarget(target);
}

// Scripts call this as SetShowScoreHud; the spelling differs from the function's own name.
void sf_SetShowScoreHUD(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetShowScoreHud", TGameStateField::_showScoreHud);
}

void sf_SetShowRemotePlayerStatsHUD(TScriptThread& thread)
{
    SetGameStateFlag(thread, "SetShowRemotePlayerStatsHUD", TGameStateField::_showRemotePlayerStatsHUD);
}

}  // namespace

// The functions above have internal linkage, so this table is what makes them reachable by their
// script names.
void RegisterRulesNatives()
{
    RegisterNatives({
        {"SetStartingWeapon", sf_SetStartingWeapon},
        {"SetFriendlyFire", sf_SetFriendlyFire},
        {"SetPVP", sf_SetPVP},
        {"SetManualSpawning", sf_SetManualSpawning},
        {"SetManualDeathScreen", sf_SetManualDeathScreen},
        {"SetUseRandomSpawning", sf_SetUseRandomSpawning},
        {"SetDrawPlayerCompassPips", sf_SetDrawPlayerCompassPips},
        {"SetDrawZombieCompassPips", sf_SetDrawZombieCompassPips},
        {"SetLocalCompassTarget", sf_SetLocalCompassTarget},
        {"SetShowScoreHud", sf_SetShowScoreHUD},
        {"SetShowRemotePlayerStatsHUD", sf_SetShowRemotePlayerStatsHUD},
    });
}
