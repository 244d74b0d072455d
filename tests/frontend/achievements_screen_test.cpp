// The achievements screen: the unlocked and locked tabs, sorted again only when a tab is
// chosen, and where "Back" leads.
#include "frontend/menus/achievements_menu_screen.h"
#include "profile_screens_test_support.h"

namespace {

using AchievementsScreenTest = TProfileScreensTest;

// Appends to the global list, so the order of calls is the order expected in the tabs. The
// returned pointer shares the object with the list, which lets a test unlock it later.
Ref<TAchievement> AddAchievement(const std::string& name, int32_t completed)
{
    auto achievement = std::make_shared<TAchievement>();
    achievement->TypeName = name;
    achievement->Completed = completed;
    AchievementList.AddLast(achievement);
    return achievement;
}

// The cast is unchecked, so the list passed in must hold nothing but achievements.
std::vector<std::string> Cards(const TListMenuElement& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list.Items) names.push_back(std::static_pointer_cast<TAchievement>(entry)->TypeName);
    return names;
}

TEST_F(AchievementsScreenTest, TabsSortTheAchievementsInListOrder)
{
    AddAchievement("first", 1);
    auto second = AddAchievement("second", 0);
    AddAchievement("third", 1);
    AddAchievement("fourth", 0);
    auto screen = Show(std::make_shared<TAchievementsMenuScreen>());
    EXPECT_EQ(screen->_tabber->Tabs, (std::vector<std::string>{"Unlocked", "Locked"}));
    EXPECT_EQ(screen->_listbox->itemHeight, 49);
    EXPECT_EQ(Cards(*screen->_listbox), (std::vector<std::string>{"first", "third"}));

    // The index alone sorts nothing; Act then delivers the choice to the screen.
    screen->_tabber->SelectedIndex = TAchievementsMenuScreen::TAB_LOCKED;
    Act(screen->_tabber);
    EXPECT_EQ(Cards(*screen->_listbox), (std::vector<std::string>{"second", "fourth"}));
    // An index or offset kept from a longer tab could lie past the end of a shorter one, so both
    // must be at the top.
    EXPECT_EQ(screen->_listbox->SelectedIndex, 0);
    EXPECT_EQ(screen->_listbox->ItemOffset, 0);

    // The change stays invisible through Update. Acting on the tabber again sorts afresh although
    // its index is unchanged, and "second" later lands between "first" and "third", by list order
    // rather than time of unlocking.
    second->Completed = 1;  // unlocked while the screen is open
    screen->Update(1);
    EXPECT_EQ(Cards(*screen->_listbox), (std::vector<std::string>{"second", "fourth"})) << "not until a tab is chosen";
    Act(screen->_tabber);
    EXPECT_EQ(Cards(*screen->_listbox), std::vector<std::string>{"fourth"});
    screen->_tabber->SelectedIndex = TAchievementsMenuScreen::TAB_UNLOCKED;
    Act(screen->_tabber);
    EXPECT_EQ(Cards(*screen->_listbox), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(AchievementsScreenTest, CardsAreDrawnInTheirRows)
{
    AddAchievement("done", 1);
    auto screen = std::make_shared<TAchievementsMenuScreen>();
    // Makes entry 0 the first draw of RenderItem, which is called directly without showing the
    // screen.
    graphics_->Calls.clear();
    // Fractions are cut, not rounded: 50.7 becomes 50 and 44.9 becomes 44.
    screen->RenderItem(AchievementList.First(), 0, 36.5f, 50.7f, 240.2f, 44.9f);
    ASSERT_FALSE(graphics_->Calls.empty());
    EXPECT_FLOAT_EQ(graphics_->Calls[0].X, 36) << "the card's rectangle in whole pixels";
    EXPECT_FLOAT_EQ(graphics_->Calls[0].Y, 50);
    EXPECT_FLOAT_EQ(graphics_->Calls[0].Width, 240);
    EXPECT_FLOAT_EQ(graphics_->Calls[0].Height, 44);
}

}  // namespace
