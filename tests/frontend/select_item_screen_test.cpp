// The item selection screen: which items are offered for a slot and in which tabs, "Remove
// Item", and what choosing an item does to the slot and the profile file.
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/select_item_menu_screen.h"
#include "profile_screens_test_support.h"

#include <algorithm>

namespace {

using SelectItemScreenTest = TProfileScreensTest;

// Gives the names in list order, so a comparison with the result checks the order of the entries
// as well as which ones are there. The cast is unchecked: the list must hold TItem entries.
std::vector<std::string> ListedNames(const TListMenuElement& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list.Items) names.push_back(std::static_pointer_cast<TItem>(entry)->Settings_Name);
    return names;
}

TEST_F(SelectItemScreenTest, OffersBoughtFittingItemsInTabsByCategory)
{
    // In these initializers the fourth value is the slot an item fits and the sixth how many the
    // player has bought. After those come the usergroup an item is kept for, whether it can be
    // tinted, and whether it is itself a tint.
    AddItem({1, "Cap", "Hats", 0, 100, 1});
    AddItem({2, "Unbought Hat", "Hats", 0, 100, 0});
    AddItem({3, "Vest", "Shirts", 1, 100, 1});
    AddItem({4, "Red Paint", "Paint", 3, 100, 1, "", 0, 1});
    AddItem({5, "Crown", "Hats", 0, 100, 1, "VIP"});
    AddItem({6, "Cape", "Capes", 0, 100, 1});
    // Differs from Cap's category only in its letters' case. It has to land under "Hats" and open
    // no tab of its own.
    AddItem({7, "Beret", "hats", 0, 100, 1});
    // Helmet and Bucket are there to be worn, not offered. With a bought count of 0, neither
    // "Helmets" nor "Buckets" may turn up among the tabs.
    auto tintable = AddItem({8, "Helmet", "Helmets", 0, 100, 0, "", 1});
    auto plain = AddItem({9, "Bucket", "Buckets", 0, 100, 0, "", 0});

    struct TOfferCase {
        const char* name;
        Ref<TItem> equipped;
        std::vector<std::string> usergroups;
        int tab;
        std::vector<std::string> tabs;
        std::vector<std::string> listed;
        bool removeShown;
    };
    const std::vector<TOfferCase> cases = {
        {"empty slot, no groups", nullptr, {}, 0, {"Hats", "Capes"}, {"Cap", "Beret"}, false},
        {"a group the player holds, in other letters", nullptr, {"vip"}, 0, {"Hats", "Capes"}, {"Cap", "Crown", "Beret"},
         false},
        {"a group the player lacks", nullptr, {"Staff"}, 0, {"Hats", "Capes"}, {"Cap", "Beret"}, false},
        {"the second tab", nullptr, {}, 1, {"Hats", "Capes"}, {"Cape"}, false},
        {"a tintable item offers the paint", tintable, {}, 1, {"Hats", "Paint", "Capes"}, {"Red Paint"}, true},
        {"an untintable item does not", plain, {}, 0, {"Hats", "Capes"}, {"Cap", "Beret"}, true},
    };
    // The items stay the same for every case; groups, worn item and tab are set anew each time, so
    // no case depends on the one before.
    for (const auto& c : cases) {
        GameEngine->Usergroups = c.usergroups;
        Profile().Items[0]->Item = c.equipped;
        auto screen = std::make_shared<TSelectItemMenuScreen>();
        screen->ItemSlot = 0;
        // The tabs must exist before one can be picked. The second call, with 0, fills the list
        // for the picked tab and has to leave that choice alone: with tab 1 the list holds Cape,
        // not the hats.
        screen->RefreshItems(1);
        screen->_tabber->SelectedIndex = c.tab;
        screen->RefreshItems(0);
        EXPECT_EQ(screen->_tabber->Tabs, c.tabs) << c.name;
        EXPECT_EQ(ListedNames(*screen->_listbox), c.listed) << c.name;
        EXPECT_EQ(screen->Elements.Contains(screen->_removeButton.get()), c.removeShown) << c.name;
    }
}

TEST_F(SelectItemScreenTest, NothingBoughtForTheSlotShowsNoTabsAndAnEmptyList)
{
    // Each item fails one condition: Cap fits slot 0 but is not bought, Vest is bought but fits
    // slot 1.
    AddItem({1, "Cap", "Hats", 0, 100, 0});
    AddItem({2, "Vest", "Shirts", 1, 100, 1});
    auto screen = Show(std::make_shared<TSelectItemMenuScreen>());
    screen->ItemSlot = 0;
    screen->RefreshItems(1);
    EXPECT_TRUE(screen->_tabber->Tabs.empty());
    EXPECT_EQ(screen->_tabber->SelectedIndex, 0);
    EXPECT_TRUE(screen->_listbox->Items.empty());
    Act(screen->_listbox);  // choosing from an empty list does nothing
    EXPECT_EQ(TMenuScreen::ActiveScreen, screen);
}

TEST_F(SelectItemScreenTest, ChoosingReplacesOrOnlyTintsAndTheFileKeepsIt)
{
    auto helmet = AddItem({1, "Helmet", "Hats", 0, 100, 1, "", 1});
    helmet->Settings_Tint_Red = 10, helmet->Settings_Tint_Green = 20, helmet->Settings_Tint_Blue = 30;
    auto paint = AddItem({2, "Red Paint", "Paint", 3, 100, 1, "", 0, 1});
    paint->Settings_Tint_Red = 200, paint->Settings_Tint_Green = 0, paint->Settings_Tint_Blue = 5;

    auto screen = Show(std::make_shared<TSelectItemMenuScreen>());
    // ItemSlot is not set here, so the test relies on a new screen working on slot 0, the one it
    // checks afterwards.
    screen->RefreshItems(1);
    screen->_listbox->SelectedIndex = 0;
    Act(screen->_listbox);
    EXPECT_EQ(Profile().Items[0]->Item, helmet);
    EXPECT_EQ(Profile().Items[0]->Tint_Green, 20) << "the slot takes the item's colours";
    EXPECT_NE(std::dynamic_pointer_cast<TLoadoutMenuScreen>(TMenuScreen::ActiveScreen), nullptr);

    auto painting = Show(std::make_shared<TSelectItemMenuScreen>());
    painting->RefreshItems(1);
    // Tab 1 is the paint, which is offered because the slot now holds the tintable helmet. Without
    // the first half of the test this tab would not exist.
    painting->_tabber->SelectedIndex = 1;
    // Setting the index alone is not relied on to change the list; acting on the tabber is what
    // brings the paint into it.
    Act(painting->_tabber);
    ASSERT_EQ(ListedNames(*painting->_listbox), std::vector<std::string>{"Red Paint"});
    Act(painting->_listbox);
    EXPECT_EQ(Profile().Items[0]->Item, helmet) << "a tint item keeps what the slot holds";
    EXPECT_EQ(Profile().Items[0]->Tint_Red, 200);
    EXPECT_EQ(Profile().Items[0]->Tint_Blue, 5);

    // Helmet's id together with the paint's red of 200 can only come from the second choice, as
    // the first one gave the slot a red of 10. The id is compared, not the pointer, because the
    // saved profile is a separate object.
    const auto saved = SavedProfile();
    ASSERT_NE(saved->Items[0]->Item, nullptr);
    EXPECT_EQ(saved->Items[0]->Item->UniqueID, 1);
    EXPECT_EQ(saved->Items[0]->Tint_Red, 200) << "each choice is saved";
}

TEST_F(SelectItemScreenTest, RemoveEmptiesTheSlotAndBackLeavesItAlone)
{
    // Slot 2 instead of 0, so a screen that ignored ItemSlot would fail here.
    auto cap = AddItem({1, "Cap", "Hats", 2, 100, 1});
    Profile().Items[2]->Item = cap;
    auto back = Show(std::make_shared<TSelectItemMenuScreen>());
    back->ItemSlot = 2;
    back->RefreshItems(1);
    ASSERT_TRUE(back->Elements.Contains(back->_removeButton.get()));
    Act(back->_backButton);
    EXPECT_EQ(Profile().Items[2]->Item, cap);
    EXPECT_NE(std::dynamic_pointer_cast<TLoadoutMenuScreen>(TMenuScreen::ActiveScreen), nullptr);

    // Starts from the slot as Back left it, still holding the cap, so the null further down is the
    // work of the button.
    auto remove = Show(std::make_shared<TSelectItemMenuScreen>());
    remove->ItemSlot = 2;
    remove->RefreshItems(1);
    Act(remove->_removeButton);
    EXPECT_EQ(Profile().Items[2]->Item, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TLoadoutMenuScreen>(TMenuScreen::ActiveScreen), nullptr);
}

}  // namespace
