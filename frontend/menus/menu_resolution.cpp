/*
 * Switches the emulated resolution between two configured sizes, reading them at each call, so a
 * changed setting counts from the next switch.
 */
#include "frontend/menus/menu_resolution.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"

void UseMenuResolution()
{
    if (GameEngine)
        EmulateResolution(GameEngine->_configFile->Graphics_GameWidth, GameEngine->_configFile->Graphics_GameHeight, 0);
}

void UseWindowResolution()
{
    if (GameEngine)
        EmulateResolution(GameEngine->_configFile->Graphics_Width, GameEngine->_configFile->Graphics_Height, 0);
}
