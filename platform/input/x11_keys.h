#pragma once
// X11 key symbols and pointer buttons translated into the engine's fixed key numbering
// (0-229: 1-3 mouse buttons, then the keyboard). The window passes the unshifted symbol of
// a key event (index 0), so "A" and "a" or "1" and "!" are one key.

// The key code of a key symbol, 0 when the symbol has no code.
int TranslateX11KeySym(unsigned long keysym);
// The key code of a pointer button (1 left, 2 middle, 3 right), 0 for the others.
int TranslateX11Button(unsigned int button);
