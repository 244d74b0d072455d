/*
 * Holds the shared in-game test and turns a negative answer into a script error.
 */
#include "script/natives/native_game_state.h"

#include "script/script_thread.h"

#include <string>

TNativeGameState& NativeGameState()
{
    static TNativeGameState state;
    return state;
}

void RequireInGame(const TScriptThread& thread, const char* native)
{
    const auto& inGame = NativeGameState().InGame;
    // The unset case is tested first, as calling an empty std::function throws
    // std::bad_function_call.
    if (!inGame || !inGame()) thread.Error(std::string(native) + " can only be used during a game.");
}
