/*
 * Holds the program's single hook table; an unset hook means "no chamber" here, or that nothing is
 * returned.
 */
#include "game/object_hooks.h"

TGameObjectHooks& GameObjectHooks()
{
    static TGameObjectHooks hooks;
    return hooks;
}

bool IsSpawnChamber(const TEntity& entity)
{
    const auto& isChamber = GameObjectHooks().IsSpawnChamber;
    return isChamber && isChamber(entity);
}

void ReturnHeldPickups(TEntity& holder)
{
    if (const auto& giveBack = GameObjectHooks().ReturnHeldPickups) giveBack(holder);
}
