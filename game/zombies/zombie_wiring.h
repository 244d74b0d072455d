#pragma once
// Fills what the lower layers and the player ask of zombies: WorldServices().IsZombie and
// Health, the projectile services' actor state and gibs, PlayerActorHooks().IsDeadZombie and
// the script native IsZombieFrozen. Runs before the player's wiring, which wraps these.
void WireZombieServices();
