/*
 * Turns a point's distance from the middle of the view into a factor from 0 to 1.
 */
#include "world/objects/distance_fade.h"

#include "engine/geometry.h"
#include "engine/graphics/graphics_setup.h"
#include "world/camera.h"

#include <algorithm>

float DistanceFade(float distance, float nearest, float farthest)
{
    if (distance < nearest) return 1.0f;
    // Keeps the division below from having a zero or negative divisor.
    if (farthest <= nearest) return 0.0f;
    // With nearest 100 and farthest 300, a distance of 250 gives 1 - 150 / 200 = 0.25; the clamp
    // holds anything beyond 300 at 0.
    return std::clamp(1.0f - (distance - nearest) / (farthest - nearest), 0.0f, 1.0f);
}

float DistanceFromViewCentre(float x, float y)
{
    return DistanceBetweenPoints(x, y, CameraRenderX + GraphicsWidth() / 2, CameraRenderY + GraphicsHeight() / 2);
}
