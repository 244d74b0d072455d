#include "frontend/menus/profile_screen_links.h"

#include "engine/core/game_engine.h"
#include "frontend/menus/achievements_menu_screen.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/profile_screen_hooks.h"
#include "frontend/menus/shop_menu_screen.h"
#include "frontend/menus/start_menu_screen.h"
#include "frontend/menus/stats_menu_screen.h"
#include "game/in_game_menu_services.h"

namespace {

template <class TScreen>
void ActivateNewProfileLink()
{
    std::make_shared<TScreen>()->Activate(0);
}

}  // namespace

void WireProfileScreens()
{
    auto& hooks = ProfileScreenHooks();
    hooks.OpenLoadout = ActivateNewProfileLink<TLoadoutMenuScreen>;
    hooks.OpenStats = ActivateNewProfileLink<TStatsMenuScreen>;
    hooks.OpenShop = ActivateNewProfileLink<TShopMenuScreen>;
    hooks.OpenAchievements = ActivateNewProfileLink<TAchievementsMenuScreen>;
}

void ReturnToGameHub() { ActivateNewProfileLink<TStartMenuScreen>(); }

void ReturnToHubOrInGameMenu()
{
    const auto& openInGameMenu = InGameMenuServices().OpenSubMenu;
    if (InGameState() && openInGameMenu)
        openInGameMenu();
    else
        ReturnToGameHub();
}
