#pragma once
// Key and action queries over the polled input, with simulated presses that scripts and
// the console use to drive actions as if keys were pressed. Hits are polled once per
// main-loop pass, only for the codes somebody asked about. Codes outside 0-299 are ignored.
#include <string>

// Simulated presses of a code.
void PressKeyCode(int code);
void ReleaseKeyCode(int code);
void HitKeyCode(int code);
// The same on the lowest code bound to the action; nothing when none is.
void PressKey(const std::string& action);
void ReleaseKey(const std::string& action);
void HitKey(const std::string& action);

float GetKeyState(int code);
float BindedKeyDown(const std::string& action);
int KeyDown(int code);
int KeyHit(int code);
int BindedKeyHit(const std::string& action);

// Once per main-loop pass: records the hits of every code asked about since the last poll.
void PollInput();
// Flushes the platform's keys and the simulated presses, then lets the platform process
// its pending events. Recorded hits stay.
void FlushKeys();
// Every code marked for the next poll, no hits recorded, no simulated presses.
void ResetInputPassTables();
