// The ways into the profile screens from the game hub and the in-game menu, and where each
// screen's "Back" leads, in a game and out of one.
#include "engine/core/engine_services.h"
#include "frontend/menus/achievements_menu_screen.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/profile_screen_hooks.h"
#include "frontend/menus/profile_screen_links.h"
#include "frontend/menus/shop_menu_screen.h"
#include "frontend/menus/stats_menu_screen.h"
#include "frontend/menus/sub_menu_screen.h"
#include "profile_screens_test_support.h"

#include <functional>
#include <typeindex>

namespace {

class ProfileScreenLinksTest : public TProfileScreensTest {
protected:
    // The hooks and the game-state service outlive the test, so they are reset here, or the next
    // test would start with these links and this answer.
    void TearDown() override
    {
        ProfileScreenHooks() = TProfileScreenHooks();
        EngineServices().Gameplay.IsGameState = nullptr;
        TProfileScreensTest::TearDown();
    }
    static std::type_index ActiveType()
    {
        // typeid on a reference to the object gives the screen's actual class. ActiveScreen must
        // not be null, so the tests assert that first where a link might have failed.
        const auto& active = *TMenuScreen::ActiveScreen;
        return std::type_index(typeid(active));
    }
    // What the game hub is, as the screens' way back to it opens it.
    static std::type_index GameHubType()
    {
        // Really opens the hub, so calling this replaces the active screen.
        ReturnToGameHub();
        return ActiveType();
    }
};

TEST_F(ProfileScreenLinksTest, HubAndInGameMenuButtonsOpenTheirScreens)
{
    WireProfileScreens();
    const auto& hooks = ProfileScreenHooks();
    // Points at the hooks instead of copying them, so the functions called are the ones
    // WireProfileScreens installed.
    const std::pair<const std::function<void()>*, std::type_index> links[] = {
        {&hooks.OpenLoadout, typeid(TLoadoutMenuScreen)},
        {&hooks.OpenStats, typeid(TStatsMenuScreen)},
        {&hooks.OpenShop, typeid(TShopMenuScreen)},
        {&hooks.OpenAchievements, typeid(TAchievementsMenuScreen)},
    };
    for (const auto& [hook, screen] : links) {
        // Calling an empty std::function would throw, so a hook left unwired stops the test here.
        ASSERT_TRUE(*hook);
        (*hook)();
        ASSERT_NE(TMenuScreen::ActiveScreen, nullptr);
        EXPECT_EQ(ActiveType(), screen);
    }
}

TEST_F(ProfileScreenLinksTest, BackLeadsToTheHubAndFromAchievementsInAGameToTheInGameMenu)
{
    // Taken before the cases run, because finding the type changes the active screen.
    const auto hub = GameHubType();
    struct TBackCase {
        const char* name;
        std::function<Ref<TMenuScreen>()> open;
        // Each screen class has its own _backButton, so the base reference is cast down. The cast
        // is valid only for a screen made by open in the same row.
        std::function<Ref<TButtonMenuElement>(const TMenuScreen&)> back;
        bool toInGameMenuDuringAGame;
    };
    const TBackCase cases[] = {
        {"loadout", [] { return std::make_shared<TLoadoutMenuScreen>(); },
         [](const TMenuScreen& s) { return static_cast<const TLoadoutMenuScreen&>(s)._backButton; }, false},
        {"stats", [] { return std::make_shared<TStatsMenuScreen>(); },
         [](const TMenuScreen& s) { return static_cast<const TStatsMenuScreen&>(s)._backButton; }, false},
        {"shop", [] { return std::make_shared<TShopMenuScreen>(); },
         [](const TMenuScreen& s) { return static_cast<const TShopMenuScreen&>(s)._backButton; }, false},
        {"achievements", [] { return std::make_shared<TAchievementsMenuScreen>(); },
         [](const TMenuScreen& s) { return static_cast<const TAchievementsMenuScreen&>(s)._backButton; }, true},
    };
    // Four screens in two situations make eight checks. Achievements during a game is the one that
    // expects TSubMenuScreen; the other seven expect the hub.
    for (const bool inGame : {false, true}) {
        // Captures the flag by value, since the service keeps the function beyond this iteration.
        EngineServices().Gameplay.IsGameState = [inGame](const TState*) { return inGame; };
        for (const auto& c : cases) {
            const auto screen = Show(c.open());
            Act(c.back(*screen));
            const bool toInGameMenu = inGame && c.toInGameMenuDuringAGame;
            ASSERT_NE(TMenuScreen::ActiveScreen, nullptr);
            // Tells a Back button that does nothing from one that leads to the wrong place.
            EXPECT_NE(TMenuScreen::ActiveScreen, screen) << c.name;
            EXPECT_EQ(ActiveType(), toInGameMenu ? std::type_index(typeid(TSubMenuScreen)) : hub)
                << c.name << (inGame ? " in a game" : "");
        }
    }
}

}  // namespace
