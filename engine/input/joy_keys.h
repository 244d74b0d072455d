#pragma once
// The joystick pseudo-keys 230-277 of the first joystick, read as key states and hits.

// The pseudo-key's value from 0.0 to 1.0; 0.0 for codes that are no joystick key.
float JoyKeyState(int code);
// 1 when the pseudo-key moved by at least 0.35 to a non-zero value since it was last recorded.
int JoyKeyHit(int code);
// Forgets the recorded values and the joystick count.
void ResetJoyKeys();
