#pragma once
// One press of Escape does one thing. A panel that closes on Escape takes the press, and the
// press it took opens no in-game menu, however late the menu reads its hit, until the key has
// been let go.

// Whether Escape was hit by a press that nothing has taken; notes when the key has been let go.
// Without an in-game state, whether it was hit. The key bound to "escape" counts, or, while
// no key is bound to it (its key went to another action), the Escape key itself, so that the
// in-game menu can always be opened.
bool UntakenEscapeHit();
// The press of Escape down now, if any, is taken.
void TakeEscapePress();
