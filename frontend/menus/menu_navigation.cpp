/*
 * Makes a new screen for each return and activates it as not immediate, so the change runs as a
 * transition.
 */
#include "frontend/menus/menu_navigation.h"

#include "engine/core/game_engine.h"
#include "frontend/menus/game_menu_screen.h"
#include "frontend/menus/sub_menu_screen.h"

void ReturnToGameHub() { std::make_shared<TGameMenuScreen>()->Activate(0); }

void ReturnToGameMenu()
{
    if (InGameState())
        std::make_shared<TSubMenuScreen>()->Activate(0);
    else
        ReturnToGameHub();
}
