#pragma once
// Registers the map objects players use (triggers, switches, doors, exits, spawn chambers),
// their world-event rows, and the hooks the in-game state reaches them through.
void RegisterGameObjectClasses();
