#pragma once
// The current map's answers to what projectiles, area strikes and the developer aimbot ask
// through ProjectileServices(), and debris through EffectServices(): its size in pixels, the
// entities in a turned rectangle and what stops a projectile or a gib at a point.
#include "platform/object.h"
#include "world/weapons/projectile_services.h"

#include <optional>
#include <utility>
#include <vector>

class TEntity;
class TGib;

// The entities on the layer whose collision box meets the w x h rectangle hanging from (x, y)
// with handle (w / 2, 0), turned by rotation degrees clockwise (its far edge then lies at
// (x - sin r * h, y + cos r * h)).
std::vector<Ref<TEntity>> EntitiesInTurnedRectangle(float x, float y, int w, int h, float rotation, int layer);
// The current map's size in pixels; none without a map or a tileset.
std::optional<std::pair<int, int>> CurrentMapSizeInPixels();
// What stops the projectile at (x, y) on its layer: a zombie that is not decapitated, a map tile
// of collision mode 0, or an entity of Collision 0 or that projectiles hit; never the projectile,
// its firer, a player or another projectile. The bounce reference is a tile's column and row
// times the tile size, or the entity's image centre.
std::optional<TProjectileBlocker> ProjectileBlockerAt(const TProjectile& projectile, float x, float y);
// What stops the gib where it is: a map tile of collision mode 0 or an entity of Collision 0,
// never a player, a zombie or a gib; the bounce reference as for a projectile.
std::optional<std::pair<float, float>> GibBlockerAt(const TGib& gib);
// Fills ProjectileServices().EntitiesInArea, MapSizeInPixels and BlockerAt, and
// EffectServices().BlockerAt, with the ones above.
void WireMapQueries();
