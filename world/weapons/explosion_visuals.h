#pragma once
// What an exploding projectile leaves on a client: the large explosion with its sound, the
// secondary explosions scattered over the blast radius after a delay, a shockwave ripple and
// a camera shake. A server makes none of it.
class TProjectile;

void SpawnExplosionVisuals(const TProjectile& projectile);
// Now and then, a shimmer of heat behind a burning projectile that moved this update.
void SpawnFireHeatHaze(const TProjectile& projectile, bool moved);
