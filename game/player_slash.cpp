/*
 * Passes a zombie's slash straight to the avatar entity's own method.
 */
#include "game/player_slash.h"

#include "world/entity.h"

void SlashedByZombie(TEntity& avatar, float amount, const std::shared_ptr<TEntity>& zombie)
{
    avatar.SlashedByZombie(amount, zombie);
}
