#include "game/escape_press.h"

#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "game/game_state.h"

namespace {

constexpr int KEY_ESCAPE = 27;

bool Unbound() { return KeyFromAction("escape") == 0; }

bool EscapeHit() { return BindedKeyHit("escape") == 1 || (Unbound() && KeyHit(KEY_ESCAPE) == 1); }

bool EscapeDown() { return BindedKeyDown("escape") != 0 || (Unbound() && KeyDown(KEY_ESCAPE) != 0); }

}  // namespace

bool UntakenEscapeHit()
{
    const bool hit = EscapeHit();
    TGameState* state = CurrentGameState();
    if (!state) return hit;
    const bool taken = state->_escapePressTaken == 1;
    // Freed only once this update's hit has been judged: the hit of a tap may come an update
    // after its press, when the key is already up.
    if (!EscapeDown()) state->_escapePressTaken = 0;
    return hit && !taken;
}

void TakeEscapePress()
{
    if (TGameState* state = CurrentGameState()) state->_escapePressTaken = EscapeDown() ? 1 : 0;
}
