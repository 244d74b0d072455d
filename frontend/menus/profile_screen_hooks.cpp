/*
 * Holds the one shared set of hooks, made on first use.
 */
#include "frontend/menus/profile_screen_hooks.h"

TProfileScreenHooks& ProfileScreenHooks()
{
    static TProfileScreenHooks hooks;
    return hooks;
}
