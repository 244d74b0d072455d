/*
 * Keeps one shared hook table, built on the first call.
 */
#include "game/objects/key_hooks.h"

TKeyHooks& KeyHooks()
{
    static TKeyHooks hooks;
    return hooks;
}
