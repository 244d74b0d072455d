// Natives that change the game mode or restart the map. Both dispose the script that asks, so
// they only queue the change; the in-game update applies it once every script has run.
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"

namespace {

void sf_SetGameMode(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "SetGameMode");
    QueueGameChange([path = thread.GetParameterString(0)] {
        if (NativeSessionServices().ChangeGameMode) NativeSessionServices().ChangeGameMode(path);
    });
}

void sf_RestartCurrentMap(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "RestartCurrentMap");
    QueueGameChange([] {
        if (NativeSessionServices().RestartMap) NativeSessionServices().RestartMap();
    });
}

}  // namespace

void RegisterGameModeNatives()
{
    RegisterNatives({
        {"SetGameMode", sf_SetGameMode},
        {"RestartCurrentMap", sf_RestartCurrentMap},
    });
}
