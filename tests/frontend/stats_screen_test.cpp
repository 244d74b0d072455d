// The statistics screen: plus buttons while points are left and a statistic is below 100,
// each spend counted down, applied and saved.
#include "frontend/menus/stats_menu_screen.h"
#include "profile_screens_test_support.h"

namespace {

using StatsScreenTest = TProfileScreensTest;

// The order here is the top-to-bottom order of the rows, so an index into this vector is also the
// row number in the layout test. Entries can be null: a screen built without points has no buttons
// at all, and one built with a statistic at 100 has none for that row.
std::vector<Ref<TButtonMenuElement>> PlusButtons(const TStatsMenuScreen& screen)
{
    return {screen._healthButton, screen._speedButton, screen._damageButton,
            screen._ammoCapButton, screen._rofButton,   screen._reloadButton};
}

int ButtonsLeft(const TStatsMenuScreen& screen)
{
    int left = 0;
    // A held pointer is not enough: the button must be non-null and still among the screen's
    // elements, since a screen can drop a button after it was built.
    for (const auto& button : PlusButtons(screen)) left += button && screen.Elements.Contains(button.get()) ? 1 : 0;
    return left;
}

TEST_F(StatsScreenTest, WithoutPointsNoButtonsButTheBarsStillShowTheValues)
{
    Profile().StatSpeed = 40;
    auto screen = std::make_shared<TStatsMenuScreen>();
    EXPECT_EQ(ButtonsLeft(*screen), 0);
    for (const auto& button : PlusButtons(*screen)) EXPECT_EQ(button, nullptr);
    EXPECT_FLOAT_EQ(screen->_speedProgBar->Value, 40);
    EXPECT_FLOAT_EQ(screen->_speedProgBar->MaxValue, 100);
    EXPECT_EQ(screen->_pointsLabel->Text, "Points Available: 0");
}

TEST_F(StatsScreenTest, RowsAreLaidOutAroundTheCentre)
{
    GrantStatPoints(2);
    auto screen = std::make_shared<TStatsMenuScreen>();
    // The column comes to 160 - 72 = 88, which puts the buttons at 72. Rows are 27 apart and the
    // bars sit 10 below the row's start, so they run from y = 55 to y = 190.
    const float column = 320 / 2 - 72;
    const std::vector<Ref<TProgressMenuElement>> bars = {screen->_healthProgBar, screen->_speedProgBar,
                                                         screen->_damageProgBar, screen->_ammoCapProgBar,
                                                         screen->_rofProgBar, screen->_reloadProgBar};
    for (std::size_t row = 0; row < bars.size(); ++row) {
        const float y = 45 + 27 * static_cast<float>(row);
        EXPECT_FLOAT_EQ(bars[row]->X, column);
        EXPECT_FLOAT_EQ(bars[row]->Y, y + 10);
        EXPECT_FLOAT_EQ(bars[row]->Width, 145);
        const auto button = PlusButtons(*screen)[row];
        EXPECT_FLOAT_EQ(button->X, column - 16);
        EXPECT_FLOAT_EQ(button->Y, y + 10);
        EXPECT_EQ(button->Image, MenuMedia().PlusButton);
    }
}

TEST_F(StatsScreenTest, SpendingCountsDownAndEachSpendIsSaved)
{
    GrantStatPoints(3);
    Profile().StatDamage = 10;
    auto screen = Show(std::make_shared<TStatsMenuScreen>());
    EXPECT_EQ(screen->_pointsLabel->Text, "Points Available: 3");
    Act(screen->_damageButton);
    EXPECT_EQ(Profile().StatDamage, 11);
    EXPECT_EQ(screen->_pointsLabel->Text, "Points Available: 2");
    EXPECT_FLOAT_EQ(screen->_damageProgBar->Value, 11);
    // Read back before the second spend, so that a screen which saved only once at the end would
    // fail here.
    EXPECT_EQ(SavedProfile()->StatDamage, 11) << "saved after the first spend";
    Act(screen->_reloadButton);
    const auto saved = SavedProfile();
    EXPECT_EQ(saved->StatReloadSpeed, 1);
    // Two spends out of three points leave one, and no statistic is near 100, so all six buttons
    // stay.
    EXPECT_EQ(saved->SpentCredits, 2);
    EXPECT_EQ(screen->_pointsLabel->Text, "Points Available: 1");
    EXPECT_EQ(ButtonsLeft(*screen), 6);
}

TEST_F(StatsScreenTest, TheLastPointOrTheLimitTakesTheButtonsAway)
{
    GrantStatPoints(1);
    // One below the limit, so a single spend reaches 100 and uses the last point at the same time.
    Profile().StatHealth = 99;
    auto screen = Show(std::make_shared<TStatsMenuScreen>());
    ASSERT_EQ(ButtonsLeft(*screen), 6);
    // A second button fired in the same update finds its row without a button.
    PostMenuEvent(MENU_EVENT_ACTION, screen->_healthButton);
    Act(screen->_speedButton);
    EXPECT_EQ(Profile().StatHealth, 100);
    // The speed event arrived after the only point had gone, so it must change neither the
    // statistic nor the count of spent credits.
    EXPECT_EQ(Profile().StatSpeed, 0);
    EXPECT_EQ(Profile().SpentCredits, 1);
    EXPECT_EQ(ButtonsLeft(*screen), 0) << "every remaining button goes with the last point";
    EXPECT_EQ(SavedProfile()->StatHealth, 100);

    GrantStatPoints(5);
    screen->RefreshButtons();
    EXPECT_EQ(ButtonsLeft(*screen), 0) << "a removed button does not come back";
    // Five granted less the one already spent gives 4; a grant that added to the earlier point
    // would show 5.
    EXPECT_EQ(screen->_pointsLabel->Text, "Points Available: 4");

    // Buttons are chosen when a screen is built, so a new one offers the five rows still below
    // 100.
    auto reopened = std::make_shared<TStatsMenuScreen>();
    EXPECT_EQ(reopened->_healthButton, nullptr) << "a statistic at 100 takes no more";
    EXPECT_EQ(ButtonsLeft(*reopened), 5);
}

}  // namespace
