// A player's way through the profile screens with the shipped items: coins earned in a game
// buy a hat and a paint in the shop, the loadout equips the hat and paints it, stat points
// are spent, and a profile read back from the file, as the next start reads it, holds it all.
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/select_item_menu_screen.h"
#include "frontend/menus/shop_menu_screen.h"
#include "frontend/menus/stats_menu_screen.h"
#include "profile_screens_test_support.h"

#include <algorithm>

namespace {

class ProfileJourneyTest : public TProfileScreensTest {
protected:
    void SetUp() override
    {
        TProfileScreensTest::SetUp();
        static std::shared_ptr<TPakFile> items;
        MountContentFolders(items, {"Bin/Config/Items"});
        LoadItemDefinitions();
    }
    // Picks the tab of that name, then the listed item of that name, as a player does.
    void Choose(const Ref<TTabberMenuElement>& tabber, const Ref<TListMenuElement>& list, const std::string& tab,
                const std::string& name)
    {
        const auto tabAt = std::find(tabber->Tabs.begin(), tabber->Tabs.end(), tab);
        ASSERT_NE(tabAt, tabber->Tabs.end()) << tab;
        tabber->SelectedIndex = static_cast<int>(tabAt - tabber->Tabs.begin());
        Act(tabber);
        const auto& entries = list->Items;
        const auto entryAt = std::find_if(entries.begin(), entries.end(), [&](const Ref<TObject>& entry) {
            return std::static_pointer_cast<TItem>(entry)->Settings_Name == name;
        });
        ASSERT_NE(entryAt, entries.end()) << name << " under " << tab;
        list->SelectedIndex = static_cast<int>(entryAt - entries.begin());
        Act(list);
    }
    template <class T>
    static Ref<T> Active()
    {
        return std::dynamic_pointer_cast<T>(TMenuScreen::ActiveScreen);
    }
};

TEST_F(ProfileJourneyTest, BoughtEquippedPaintedAndSpentSurvivesARestart)
{
    const auto hat = TItem::GetByName("Ranger Hat");
    const auto paint = TItem::GetByName("Crimson Paint");
    ASSERT_NE(hat, nullptr);
    ASSERT_NE(paint, nullptr);
    Profile().AddCoins(hat->Settings_Cost + paint->Settings_Cost + 7);  // picked up in a game
    GrantStatPoints(2);

    auto shop = Show(std::make_shared<TShopMenuScreen>());
    Choose(shop->_tabber, shop->_listbox, hat->Settings_Category, "Ranger Hat");
    Choose(shop->_tabber, shop->_listbox, paint->Settings_Category, "Crimson Paint");
    Act(shop->_buyButton);
    EXPECT_EQ(Profile().Coins(), 7);

    Show(std::make_shared<TLoadoutMenuScreen>());
    Act(Active<TLoadoutMenuScreen>()->_headCanvas);
    auto selection = Active<TSelectItemMenuScreen>();
    ASSERT_NE(selection, nullptr);
    Choose(selection->_tabber, selection->_listbox, hat->Settings_Category, "Ranger Hat");
    Act(Active<TLoadoutMenuScreen>()->_headCanvas);
    selection = Active<TSelectItemMenuScreen>();
    ASSERT_NE(selection, nullptr);
    Choose(selection->_tabber, selection->_listbox, paint->Settings_Category, "Crimson Paint");
    ASSERT_NE(Active<TLoadoutMenuScreen>(), nullptr);

    auto stats = Show(std::make_shared<TStatsMenuScreen>());
    Act(stats->_healthButton);
    Act(stats->_reloadButton);

    const auto saved = SavedProfile();
    EXPECT_EQ(hat->Bought, 1);
    EXPECT_EQ(paint->Bought, 1);
    EXPECT_EQ(TItem::GetByName("Olive Paint")->Bought, 0);
    EXPECT_EQ(saved->Coins(), 7);
    ASSERT_NE(saved->Items[0]->Item, nullptr);
    EXPECT_EQ(saved->Items[0]->Item->Settings_Name, "Ranger Hat");
    EXPECT_EQ(saved->Items[0]->Tint_Red, paint->Settings_Tint_Red) << "painted";
    EXPECT_EQ(saved->Items[0]->Tint_Green, paint->Settings_Tint_Green);
    EXPECT_EQ(saved->Items[0]->Tint_Blue, paint->Settings_Tint_Blue);
    EXPECT_EQ(saved->StatHealth, 1);
    EXPECT_EQ(saved->StatReloadSpeed, 1);
    EXPECT_EQ(saved->StatPoints(), 0);
}

}  // namespace
