#pragma once
// Registers the basic map objects and world effects: player starts, markers, parallax
// overlays, notes, decals, score notices, sound sources, move and no-weather zones, lights,
// weather and raindrops, with their editor metadata. Needs the world's classes registered
// first; safe to call more than once.
void RegisterWorldObjectClasses();
