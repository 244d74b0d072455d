#pragma once
// Natives that act on a running game (its entities, objectives, participants, shop) need the
// in-game state. The gameplay layer says whether the program is in it; elsewhere (the main
// menu, an editor object's script) such a native raises a script error rather than reaching
// into whatever state happens to be current.
#include <functional>

class TScriptThread;

struct TNativeGameState {
    std::function<bool()> InGame;  // unset: never in a game
};

TNativeGameState& NativeGameState();

// Raises the script error "<native> can only be used during a game." outside the in-game state.
void RequireInGame(const TScriptThread& thread, const char* native);
