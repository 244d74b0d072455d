// A player's way through the profile screens with the shipped items: coins earned in a game
// buy a hat and a paint in the shop, the loadout equips the hat and paints it, stat points
// are spent, and a profile read back from the file, as the next start reads it, holds it all.
// A new player's profile, made without a file, shows what the same profile shows after a
// restart: rank 0 and no stat point to spend; a profile saved with a point spent before its
// rank granted one keeps it, and is offered no more.
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/select_item_menu_screen.h"
#include "frontend/menus/shop_menu_screen.h"
#include "frontend/menus/stats_menu_screen.h"
#include "platform/stream.h"
#include "profile_screens_test_support.h"
#include "profile_test_support.h"

#include <algorithm>

namespace {

// What the player and the other players see of the engine's profile: its rank, the
// loadout's level and progress bar, the stats screen's points and plus buttons, and the
// rank in the profile's network form.
struct TShownProfile {
    int32_t Rank, ParticipantRank, StatPoints;
    std::string Level, Points;
    float ProgressMin, ProgressMax, ProgressValue;
    int PlusButtons;
    int WireRank;
    bool operator==(const TShownProfile&) const = default;
};

void PrintTo(const TShownProfile& shown, std::ostream* out)
{
    *out << "rank " << shown.Rank << " (participant " << shown.ParticipantRank << ", network form " << shown.WireRank
         << "), " << shown.Level << ", progress " << shown.ProgressValue << " in " << shown.ProgressMin << "-"
         << shown.ProgressMax << ", " << shown.StatPoints << " points (" << shown.Points << ", " << shown.PlusButtons
         << " plus buttons)";
}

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

    TShownProfile Shown()
    {
        TShownProfile shown{};
        const TProfile& profile = Profile();
        shown.Rank = profile.Rank;
        shown.ParticipantRank = profile.ParticipantRank();
        shown.StatPoints = profile.StatPoints();
        const auto loadout = std::make_shared<TLoadoutMenuScreen>();
        for (const auto& element : loadout->Elements.ToVector()) {
            const auto text = std::dynamic_pointer_cast<TTextMenuElement>(element);
            if (text && text->Text.starts_with("Level:")) shown.Level = text->Text;
        }
        shown.ProgressMin = loadout->_levelProgress->MinValue;
        shown.ProgressMax = loadout->_levelProgress->MaxValue;
        shown.ProgressValue = loadout->_levelProgress->Value;
        const auto stats = std::make_shared<TStatsMenuScreen>();
        shown.Points = stats->_pointsLabel->Text;
        for (const auto& button : {stats->_healthButton, stats->_speedButton, stats->_damageButton,
                                   stats->_ammoCapButton, stats->_rofButton, stats->_reloadButton})
            shown.PlusButtons += button ? 1 : 0;
        auto form = std::make_shared<TBank>();
        TBankStream stream(form);
        profile.SaveState(stream);
        shown.WireRank = form->Bytes.at(0);
        return shown;
    }
    // The engine's profile becomes the one its file holds, as at the next start.
    void Restart()
    {
        auto restarted = SavedProfile();
        restarted->AutoSaveLocation = profilePath;
        EngineProfile() = restarted;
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

TEST_F(ProfileJourneyTest, ANewProfileShowsRankZeroBeforeAndAfterARestart)
{
    TRankStatistic::LoadStats(ShippedContent("Bin/Config/Ranks.ini"));
    EngineProfile() = std::make_shared<TProfile>();
    EngineProfile()->AutoSaveLocation = profilePath;

    const TShownProfile fresh = Shown();
    EXPECT_EQ(fresh.Rank, 0);
    EXPECT_EQ(fresh.WireRank, 0);
    EXPECT_EQ(fresh.Level, "Level: [c=255,255,255]0[/c]");
    EXPECT_FLOAT_EQ(fresh.ProgressMin, 0);
    EXPECT_FLOAT_EQ(fresh.ProgressMax, 1000);
    EXPECT_EQ(fresh.StatPoints, 0);
    EXPECT_EQ(fresh.Points, "Points Available: 0");
    EXPECT_EQ(fresh.PlusButtons, 0) << "no point to spend before rank 1";

    Profile().AutoSave();
    Restart();
    EXPECT_EQ(Shown(), fresh);

    // The first rank's point, spent, is spent after a restart too.
    Profile().AddXP(TProfile::XPForRank(1));
    Act(Show(std::make_shared<TStatsMenuScreen>())->_healthButton);
    Restart();
    EXPECT_EQ(Profile().Rank, 1);
    EXPECT_EQ(Profile().StatHealth, 1);
    EXPECT_EQ(Profile().StatPoints(), 0);
}

// A profile saved by an earlier version with a stat point spent at rank 0 keeps that point's
// effect; the point counts against the first one rank 1 grants, so it is never spent twice.
TEST_F(ProfileJourneyTest, APointSpentBeforeItsRankIsKeptAndNotGrantedAgain)
{
    TRankStatistic::LoadStats(ShippedContent("Bin/Config/Ranks.ini"));
    EngineProfile() = std::make_shared<TProfile>();
    Profile().XP = 400;
    Profile().SpentCredits = 1;
    Profile().StatHealth = 1;
    Profile().Save(profilePath);
    Restart();

    const TShownProfile loaded = Shown();
    EXPECT_EQ(loaded.Rank, 0);
    EXPECT_EQ(loaded.Points, "Points Available: 0");
    EXPECT_EQ(loaded.PlusButtons, 0);
    EXPECT_EQ(Profile().StatHealth, 1);
    EXPECT_FLOAT_EQ(Profile().GetRankStats()->HealthModifier, 1.0f + TProfile::STAT_HEALTH_INCREMENT);

    Profile().AddXP(TProfile::XPForRank(1) - 400);
    EXPECT_EQ(Profile().Rank, 1);
    EXPECT_EQ(Profile().StatPoints(), 0);
    EXPECT_EQ(Shown().PlusButtons, 0);
}

}  // namespace
