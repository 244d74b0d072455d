#pragma once
// Fills what the in-game state, the scripts and the doors ask of the map objects: the spawn
// chamber hooks, the switch and door natives, and the keycard and fodder tests, which read the
// pickups' and zombies' records by name so neither needs to know the doors.
void WireGameObjects();
