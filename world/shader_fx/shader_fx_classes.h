#pragma once
// Registers the shader entities, the heat-haze marker and the reflection zone (placeable in
// the editor and named by map files), and sets the engine's hook that makes the smoothing
// filter. Safe to call more than once.
void RegisterShaderEffectClasses();
