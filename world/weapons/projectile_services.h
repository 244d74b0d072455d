#pragma once
// What projectiles need of the collision code and of the actors; filled in at start-up by
// the layers that own them. Until then nothing blocks a projectile, the map has no size
// limit and actors have no state of their own.
#include "platform/object.h"

#include <functional>
#include <optional>
#include <vector>

class TEntity;
class TProjectile;
class TWeapon;

struct TProjectileBlocker {
    // The solid entity hit, or none for a map tile.
    Ref<TEntity> Entity;
    // The point a bounce reflects from: a tile's column and row times the map's tile size,
    // or the entity's image centre.
    float ReferenceX = 0, ReferenceY = 0;
};

struct TProjectileServices {
    float Delta = 1.0f;  // the engine's update factor
    // The first object that stops the projectile at (x, y) on its layer: a zombie that is
    // not decapitated, a wall tile, an entity with Collision 0 or a projectile target;
    // never the projectile, its firer, a player or another projectile.
    std::function<std::optional<TProjectileBlocker>(const TProjectile&, float x, float y)> BlockerAt;
    // The current map's size in pixels; none without a map.
    std::function<std::optional<std::pair<int, int>>()> MapSizeInPixels;
    // Actor state that projectiles read and set.
    std::function<bool(const TEntity&)> IsDecapitated;
    std::function<bool(const TEntity&)> IsDead;
    std::function<void(TEntity&, int)> SetUnderOutsideControl;
    std::function<void(TEntity&, const Ref<TProjectile>&)> SpawnGib;
    // The entities the current map's rectangle query finds in the w x h rectangle hanging
    // from (x, y) with handle (w / 2, 0), turned by rotation degrees, on the layer.
    std::function<std::vector<Ref<TEntity>>(float x, float y, int w, int h, float rotation, int layer)> EntitiesInArea;
    // The in-game state's report of one projectile hitting several targets.
    std::function<void(const Ref<TWeapon>&, const Ref<TProjectile>&, const std::vector<Ref<TEntity>>&)>
        OnBulletPenetration;
};

TProjectileServices& ProjectileServices();
