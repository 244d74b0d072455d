#pragma once
// One press of the interact key does one thing. The message box takes every press made while it
// is open (it pages or closes with it), and a panel takes the press that opened it. A taken
// press counts for nothing else, neither for the own avatar nor in a panel, until the key has
// been let go. On the host a press goes to one object, the one whose prompt its player sees
// (TInteractiveEntity), and stays with it until the key is let go.

class TPlayer;

// Whether interact is down by a press that nothing has taken; a press down while the message
// box is open becomes the box's. Without an in-game state, whether the key is down.
bool UntakenInteractHeld();
// The press of interact down now, if any, is taken.
void TakeInteractPress();

// Whether the player's interact key counts as pressed on this machine's copy of it: down, and
// not paging a message box.
bool PressesInteract(const TPlayer& player);
