#pragma once
// Natives for timers, files and the file system, and the game's first natives: object
// queries, drawing, sound and input. Each function registers its group under the scripts'
// names, in the order the library lists them; the start-up calls them after the general
// list, maths and text natives, timers first. Calling one again registers nothing twice.

// Timeout, Sleep.
void RegisterTimerNatives();
// ReadFile to SaveString.
void RegisterFileStreamNatives();
// ChangeDir to StripSlash.
void RegisterFileSystemNatives();

// IsType, CountObjectsByType, GetEntities, GetEntityByType, FindEntityByType.
void RegisterObjectQueryNatives();
// LoadImage to DrawText.
void RegisterDrawingNatives();
// LoadSound to PauseChannel.
void RegisterSoundNatives();
// DisableInput to HitKey.
void RegisterInputNatives();
