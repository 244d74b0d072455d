/*
 * Points the four profile hooks at functions that build a screen and activate it.
 */
#include "frontend/menus/profile_screen_links.h"

#include "frontend/menus/achievements_menu_screen.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/profile_screen_hooks.h"
#include "frontend/menus/shop_menu_screen.h"
#include "frontend/menus/stats_menu_screen.h"

namespace {

// Instantiated once per screen type; the screen is built when the hook runs, not when it is wired,
// so each visit gets a new one.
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
