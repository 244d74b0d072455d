/*
 * Tracks whether the current press of the interact key has been used up, with one flag in the game
 * state that UntakenInteractHeld and TakeInteractPress share.
 */
#include "game/interact_press.h"

#include "engine/input/key_input.h"
#include "game/game_state.h"
#include "game/player.h"

namespace {

bool InteractKeyDown() { return BindedKeyDown("interact") != 0; }

}  // namespace

bool UntakenInteractHeld()
{
    const bool down = InteractKeyDown();
    TGameState* state = CurrentGameState();
    if (!state) return down;
    // Only seeing the key up clears the flag, so a press taken by the box stays taken after the
    // box closes.
    if (!down)
        state->_interactPressTaken = 0;
    else if (state->IsMessageBoxOpen() == 1)
        state->_interactPressTaken = 1;
    return down && state->_interactPressTaken == 0;
}

void TakeInteractPress()
{
    // With the key up this stores 0, so the next press is not swallowed.
    if (TGameState* state = CurrentGameState()) state->_interactPressTaken = InteractKeyDown() ? 1 : 0;
}

bool PressesInteract(const TPlayer& player) { return player._interactDown == 1 && player._readingMessageBox == 0; }
