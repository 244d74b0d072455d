#pragma once
// The editor's picture of an object's distance band: while the object is selected in object
// mode, a red disc of the inner diameter and a green one of the outer, both at alpha 0.25 and
// centred on the collision box (a diameter of 0 draws nothing).
#include <cstdint>

class TEntity;

void DrawSelectedDistanceDiscs(const TEntity& entity, int32_t innerDiameter, int32_t outerDiameter);
