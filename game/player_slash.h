#pragma once
// How a zombie hurts an avatar, the one entry the zombies use. The avatar's own client judges
// hits on it, so only there the slash becomes the damage event (which carries the zombie to
// every machine); on any other machine, and for an entity that is no avatar, nothing happens.
#include <memory>

class TEntity;

void SlashedByZombie(TEntity& avatar, float amount, const std::shared_ptr<TEntity>& zombie);
