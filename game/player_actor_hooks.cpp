/*
 * Holds the single shared hook table, built on first use.
 */
#include "game/player_actor_hooks.h"

TPlayerActorHooks& PlayerActorHooks()
{
    static TPlayerActorHooks hooks;
    return hooks;
}
