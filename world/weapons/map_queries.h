#pragma once
// The current map's answers to what projectiles, area strikes and the developer aimbot ask
// through ProjectileServices(): its size in pixels and the entities in a turned rectangle.
#include "platform/object.h"

#include <optional>
#include <utility>
#include <vector>

class TEntity;

// The entities on the layer whose collision box meets the w x h rectangle hanging from (x, y)
// with handle (w / 2, 0), turned by rotation degrees clockwise (its far edge then lies at
// (x - sin r * h, y + cos r * h)).
std::vector<Ref<TEntity>> EntitiesInTurnedRectangle(float x, float y, int w, int h, float rotation, int layer);
// The current map's size in pixels; none without a map or a tileset.
std::optional<std::pair<int, int>> CurrentMapSizeInPixels();
// Fills ProjectileServices().EntitiesInArea and MapSizeInPixels with the two above.
void WireMapQueries();
