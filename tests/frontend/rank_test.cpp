/*
 * Checks how experience becomes a rank, how a rank's perks are read from the table and how they
 * combine with items and spent stat points. Most tests write a small rank table first, then ask
 * for statistics either directly by rank or through a profile. The table is process-wide, so it
 * must be loaded before the results that depend on it are read. The last test runs the same
 * lookups over the shipped table.
 */
#include "profile_test_support.h"

#include "platform/text.h"

#include <sstream>

namespace {

class RankTest : public ProfileTestBase {};

TEST_F(RankTest, ExperienceCurve)
{
    // These are totals, not steps: rank 2 needs 2099, which is 1099 more than rank 1. Rank 100
    // still has a total, while 0, negative ranks and 101 give 0.
    const std::vector<std::pair<int32_t, int32_t>> totals = {
        {1, 1000},   {2, 2099},    {3, 3306},      {4, 4631},      {5, 6085},     {6, 7680},
        {7, 9429},   {8, 11346},   {9, 13447},     {10, 15748},    {20, 54562},   {30, 146092},
        {50, 796212}, {99, 21778184}, {100, 23045861}, {0, 0},       {-3, 0},       {101, 0}};
    for (const auto& [rank, xp] : totals) EXPECT_EQ(TProfile::XPForRank(rank), xp) << "rank " << rank;
}

TEST_F(RankTest, RankAndNextRankFollowTheExperience)
{
    struct TRankAtXP {
        int32_t XP, Rank, Next;
    };
    // The pairs sit on both sides of a threshold: 2098 is still rank 1, and 2099 is already rank
    // 2. At rank 99 the next total is not the curve's value for 100, and even experience beyond it
    // leaves the rank at 99. Negative experience counts as rank 0.
    const std::vector<TRankAtXP> cases = {
        {0, 0, 1000},         {999, 0, 1000},         {1000, 1, 2099},
        {2098, 1, 2099},      {2099, 2, 3306},        {21778183, 98, 21778184},
        {21778184, 99, 1410065407}, {2000000000, 99, 1410065407}, {-50, 0, 1000}};
    for (const auto& each : cases) {
        TProfile profile;
        profile.XP = each.XP;
        EXPECT_EQ(profile.CurrentRank(), each.Rank) << each.XP;
        EXPECT_EQ(profile.XPForNextRank(), each.Next) << each.XP;
    }
}

TEST_F(RankTest, TableLinesAndTheirDescriptions)
{
    LoadRankTable("; rank,key,value\n"
                  "  \n"
                  "2,health\n"
                  "3,speed,1.2,extra\n"
                  ";4,damage,9\n"
                  "4,Lockpicking,1\n"
                  "5,none,0\n"
                  "6,HEALTH,1.25\n"
                  "7,rateoffire,0.8\n"
                  "8,xp,1.5\n"
                  "10,credits,2.9\n");
    const auto& table = RankStatisticList();
    // Kept are ranks 4, 6, 7, 8 and 10. The comments, the blank line, the lines with two or four
    // fields and the "none" line are dropped.
    ASSERT_EQ(table.size(), 5u);

    struct TDescribed {
        int32_t Rank;
        std::string Description;
    };
    // A known key shows its multiplier times 100, so 0.8 reads "+80%" and not a loss of 20. An
    // unknown key is treated as something unlocked. Ranks without a kept line read "No Perks".
    const std::vector<TDescribed> described = {
        {4, "Lockpicking Available"}, {6, "+125% Health"}, {7, "+80% Rate of Fire"},
        {8, "+150% XP"},              {10, "+2 Stat Points"}, {5, "No Perks"}, {2, "No Perks"}};
    // With 1 as the second argument the lookup answers for that rank's own line alone; rank 5
    // doesn't inherit Lockpicking from rank 4. With 0 it accumulates.
    for (const auto& each : described)
        EXPECT_EQ(TProfile::GetRankStatistics(each.Rank, 1, 0)->GetDescription(), each.Description) << each.Rank;

    // Credits are whole points, so 2.9 is cut to 2 and not rounded.
    EXPECT_EQ(TProfile::GetRankStatistics(10, 1, 0)->Credits, 2);
    EXPECT_EQ(TProfile::GetRankStatistics(6, 1, 0)->Modifier, "HEALTH");
    EXPECT_EQ(TRankStatistic::FloatToPercent(-0.5f), "-50");
    EXPECT_EQ(TRankStatistic::FloatToPercent(0.0f), "-0");
}

TEST_F(RankTest, PerksAccumulateUpToTheRank)
{
    LoadRankTable("1,credits,1\n4,Lockpicking,1\n4,health,1.5\n6,health,2\n7,credits,3\n");
    const auto atThree = TProfile::GetRankStatistics(3, 0, 0);
    EXPECT_TRUE(atThree->ExtraModifiers.empty());
    // A multiplier that no line has touched is 1, so it can be multiplied freely.
    EXPECT_FLOAT_EQ(atThree->HealthModifier, 1.0f);

    // Asking again for cached ranks must not add Lockpicking a second time.
    for (int32_t rank : {4, 5, 99}) {
        const auto statistic = TProfile::GetRankStatistics(rank, 0, 1);
        EXPECT_EQ(statistic->ExtraModifiers, std::vector<std::string>{"Lockpicking"}) << rank;
    }
    const auto atSeven = TProfile::GetRankStatistics(7, 0, 0);
    // Multipliers are multiplied, 1.5 x 2 = 3, while credits are added, 1 + 3 = 4.
    EXPECT_FLOAT_EQ(atSeven->HealthModifier, 3.0f);
    EXPECT_EQ(atSeven->Credits, 4);
    // Peers send ranks as int32: the cache answers for the nearest rank it holds.
    EXPECT_EQ(TProfile::GetRankStatistics(5000, 0, 1)->Credits, 4);
    EXPECT_EQ(TProfile::GetRankStatistics(-7, 0, 1)->Credits, 0);
}

TEST_F(RankTest, AProfileMadeBeforeTheTableStillGetsItsPerks)
{
    TProfile early;
    early.XP = TProfile::XPForRank(3);
    early.Rank = early.CurrentRank();
    // This first lookup happens with an empty table. Its result must not outlive the load below,
    // or the profile would stay at 0 credits.
    EXPECT_EQ(early.GetRankStats()->Credits, 0);
    LoadRankTable("1,credits,1\n3,credits,2\n");
    EXPECT_EQ(early.GetRankStats()->Credits, 3);
    EXPECT_EQ(early.StatPoints(), 3);
}

TEST_F(RankTest, ExperienceGainScalesWithTheRankAndRaisesIt)
{
    LoadRankTable("3,xp,1.5\n");
    TProfile profile;
    profile.XP = TProfile::XPForRank(3);
    // The 100 points become 150 through the rank 3 perk. The new total of 3456 is short of the
    // 4631 for rank 4, so the call reports no rise.
    EXPECT_FALSE(profile.AddXP(100));
    EXPECT_EQ(profile.XP, TProfile::XPForRank(3) + 150);

    TProfile beginner;
    // 2500 lies between 2099 and 3306, so one gain lifts the beginner past rank 1 straight to rank
    // 2.
    EXPECT_TRUE(beginner.AddXP(2500));
    EXPECT_EQ(beginner.Rank, 2);
    // Sums stay within the int range.
    beginner.XP = 2147483000;
    // The plain sum would be above four thousand million and wrap round in 32 bits; it has to stop
    // at the int32 maximum.
    beginner.AddXP(2000000000);
    EXPECT_EQ(beginner.XP, 2147483647);
    EXPECT_EQ(beginner.Rank, TProfile::MAX_RANK);
}

TEST_F(RankTest, CombinedStatisticWithItemsStatPointsAndLimits)
{
    LoadRankTable("1,health,2\n1,rateoffire,0.1\n1,damage,1.5\n1,credits,3\n");
    auto hat = AddItem(1);
    hat->Status_Health = 2.0f;
    hat->Status_Rate_Of_Fire = 0.5f;
    hat->Status_Damage = 2.0f;
    TProfile profile;
    profile.Rank = 1;
    Equip(profile, PROFILE_SLOT_HEAD, hat);
    // Each stat point adds half a percent: 60 points give 1.3 and 20 give 1.1.
    profile.StatHealth = 60;  // x 1.3
    profile.StatDamage = 20;  // x 1.1
    const auto stats = profile.GetRankStats();
    EXPECT_FLOAT_EQ(stats->HealthModifier, 5.0f);          // 2 x 2 x 1.3 = 5.2, held at 5
    EXPECT_FLOAT_EQ(stats->RateOfFireModifier, 0.1f);      // 0.1 x 0.5 = 0.05, held at 0.1
    EXPECT_NEAR(stats->DamageModifier, 3.3f, 1e-5);        // 1.5 x 2 x 1.1
    EXPECT_EQ(stats->Credits, 3);

    // The first flag switches off the head slot, so the hat's factor of 2 drops out and 1.5 x 1.1
    // = 1.65 remains.
    ProfileSlotFlagsSource() = [] { return TProfileSlotFlags{0, 1, 1}; };
    EXPECT_NEAR(profile.GetRankStats()->DamageModifier, 1.65f, 1e-5);
}

TEST_F(RankTest, StatPointsAreSpentUpToWhatTheRankGrants)
{
    LoadRankTable("1,credits,2\n");
    TProfile profile;
    profile.Rank = 1;
    // Two of the four attempts find a point to spend; the others must leave SpentCredits alone.
    for (int i = 0; i < 4; ++i) profile.SpendStat(7);
    EXPECT_EQ(profile.SpentCredits, 2);
    EXPECT_EQ(profile.StatPoints(), 0);
    profile.SpentCredits = 9;
    // Nine spent against two granted would be -7, but the points left never show below zero.
    EXPECT_EQ(profile.StatPoints(), 0);
}

TEST_F(RankTest, StartingEquipmentComesFromTheFirstEnabledSlot)
{
    AddWeapon("Shotgun");
    AddWeapon("Rifle");
    AddWeapon("Explosive", true);
    auto cap = AddItem(1);
    // The blanks around the name are ignored when the weapon is looked up, and so is the case of
    // "rifle" below.
    cap->Status_Starting_Weapon = "  Shotgun ";
    cap->Status_Starting_Armour = 0.0f;
    auto vest = AddItem(2);
    vest->Status_Starting_Weapon = "rifle";
    vest->Status_Starting_Weapon_Modifier = "Explosive";
    vest->Status_Starting_Armour = 50.0f;
    auto badge = AddItem(3);
    badge->Status_Starting_Weapon = "Nonexistent";

    TProfile profile;
    Equip(profile, PROFILE_SLOT_HEAD, cap);
    Equip(profile, PROFILE_SLOT_WEAPON, badge);
    Equip(profile, PROFILE_SLOT_ACCESSORY, vest);
    EXPECT_EQ(profile.GetStartingWeapon()->Settings_Name, "Shotgun");
    // Each property is searched for on its own: the cap gives the weapon, but names no modifier,
    // so that comes from the vest.
    EXPECT_EQ(profile.GetStartingWeaponModifier()->Settings_Name, "Explosive");
    // The cap's 0 is a set value and ends the search, so the vest's 50 isn't reached.
    EXPECT_FLOAT_EQ(profile.GetStartingArmour(), 0.0f);

    // A script switched the first slot off: the others still count.
    ProfileSlotFlagsSource() = [] { return TProfileSlotFlags{0, 1, 1}; };
    // The badge is passed over because no weapon has its name, and the search goes on to the vest.
    EXPECT_EQ(profile.GetStartingWeapon()->Settings_Name, "Rifle");
    EXPECT_FLOAT_EQ(profile.GetStartingArmour(), 50.0f);

    ProfileSlotFlagsSource() = [] { return TProfileSlotFlags{0, 0, 0}; };
    EXPECT_EQ(profile.GetStartingWeapon(), nullptr);
    EXPECT_EQ(profile.GetStartingWeaponModifier(), nullptr);
    EXPECT_FLOAT_EQ(profile.GetStartingArmour(), 0.0f);
}

TEST_F(RankTest, ShippedTableDescribesEveryRank)
{
    TRankStatistic::LoadStats(ShippedContent("Bin/Config/Ranks.ini"));
    ASSERT_FALSE(RankStatisticList().empty());
    for (int32_t rank = 1; rank <= TProfile::MAX_RANK; ++rank) {
        const auto entry = TProfile::GetRankStatistics(rank, 1, 0);
        // A rank without a line comes back with "none" as its modifier, so this finds gaps in the
        // table.
        EXPECT_NE(entry->Modifier, "none") << "rank " << rank << " has no line";
        const std::string description = entry->GetDescription();
        EXPECT_FALSE(description.empty()) << rank;
        // This text would mean that the xp key was taken for an unlock and not for a multiplier.
        EXPECT_EQ(description.find("xp Available"), std::string::npos) << rank;
    }
    // The shipped perks stay sane at the top rank.
    const auto top = TProfile::GetRankStatistics(TProfile::MAX_RANK, 0, 1);
    EXPECT_GT(top->Credits, 50);
    EXPECT_FALSE(top->ExtraModifiers.empty());
    for (float multiplier : {top->HealthModifier, top->SpeedModifier, top->DamageModifier, top->AmmoCapacityModifier,
                             top->RateOfFireModifier, top->ReloadSpeedModifier, top->PriceModifier, top->XPModifier}) {
        // The bounds apply to the product of all lines up to the top rank, so many small perks can
        // break them together.
        EXPECT_GT(multiplier, 0.5f);
        EXPECT_LT(multiplier, 2.0f);
    }
}

}  // namespace
