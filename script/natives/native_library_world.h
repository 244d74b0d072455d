#pragma once
// The natives through which map and game-mode scripts drive the world: entities, the camera,
// events and game flags, objectives, and interactive map objects. Each registers its group
// with the script machine; calling one again registers nothing twice.

void RegisterEntityNatives();
void RegisterCameraNatives();
void RegisterEventNatives();
void RegisterObjectiveNatives();
void RegisterMapObjectNatives();

// All of the above, in that order.
void RegisterWorldNatives();
