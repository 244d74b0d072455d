#include "game/interact_prompt.h"

#include "engine/geometry.h"
#include "world/entity.h"

#include <cstdint>

namespace {

// Summed in 64 bits, as a box from the host or a map may be extreme.
void CollisionCentre(const TEntity& entity, float& x, float& y)
{
    x = entity.X + static_cast<float>(int64_t{entity.CollisionBoxX} + entity.CollisionBoxWidth / 2);
    y = entity.Y + static_cast<float>(int64_t{entity.CollisionBoxY} + entity.CollisionBoxHeight / 2);
}

}  // namespace

bool OutranksPrompt(const TInteractPrompt& offer, const TInteractPrompt& chosen)
{
    if (offer.PressWouldUse != chosen.PressWouldUse) return offer.PressWouldUse;
    return offer.Distance < chosen.Distance;
}

float CollisionCentreDistance(const TEntity& a, const TEntity& b)
{
    float x1, y1, x2, y2;
    CollisionCentre(a, x1, y1);
    CollisionCentre(b, x2, y2);
    return DistanceBetweenPoints(x1, y1, x2, y2);
}
