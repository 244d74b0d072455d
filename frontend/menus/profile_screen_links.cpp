#include "frontend/menus/profile_screen_links.h"

#include "frontend/menus/start_menu_screen.h"

void ReturnToGameHub() { std::make_shared<TStartMenuScreen>()->Activate(0); }

void ReturnToHubOrInGameMenu()
{
    ReturnToGameHub();
}
