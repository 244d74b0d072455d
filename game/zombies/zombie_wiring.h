#pragma once
// Fills what the lower layers ask of zombies: WorldServices().IsZombie and Health, the
// projectile services' actor state and gibs, and the script native IsZombieFrozen.
void WireZombieServices();
