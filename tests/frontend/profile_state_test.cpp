/*
 * Checks a profile's coins, shared statistics, usergroup limits and network form, then how the
 * local player's experience raises the rank. Each test builds its own profiles on top of the clean
 * state from the base fixture. The network tests pass state through memory banks: SaveState fills
 * one, LoadState reads it back, and hand-made bytes take its place where the input has to be
 * wrong. The experience tests swap the participant and rank-up callbacks for ones that return a
 * test avatar and record banners.
 */
#include "profile_test_support.h"

#include "frontend/profile/local_experience.h"
#include "platform/bank.h"
#include "platform/filesystem.h"
#include "world/entity.h"

#include <limits>

namespace {

class ProfileStateTest : public ProfileTestBase {
protected:
    // Shares the bank with the stream, so the bytes written by SaveState can be taken from the
    // bank afterwards.
    static std::vector<uint8_t> NetworkForm(const TProfile& profile)
    {
        auto bank = std::make_shared<TBank>();
        TBankStream stream(bank);
        profile.SaveState(stream);
        return bank->Bytes;
    }
    // Reads from a fresh stream over the bytes, so one form can be loaded several times from its
    // start.
    static void LoadNetworkForm(TProfile& profile, const std::vector<uint8_t>& bytes)
    {
        TBankStream stream(std::make_shared<TBank>(bytes));
        profile.LoadState(stream);
    }
};

TEST_F(ProfileStateTest, CoinsNeverGoBelowZero)
{
    TProfile profile;
    profile.PickedUpCoins = 100;
    profile.SpentCoins = 80;
    struct TSpend {
        int32_t Amount, Spent, Balance;
    };
    // A positive amount gives coins back and a negative one spends them. With 100 picked up and 80
    // spent, 50 lowers the spent sum to 30 and leaves 70. The third step would bring it to 130, so
    // it stops at the 100 picked up.
    for (const auto& step : std::vector<TSpend>{{50, 30, 70}, {-50, 80, 20}, {-50, 100, 0}, {-1000, 100, 0}}) {
        profile.SpendCoins(step.Amount);
        EXPECT_EQ(profile.SpentCoins, step.Spent) << step.Amount;
        EXPECT_EQ(profile.Coins(), step.Balance) << step.Amount;
    }

    // Sums far outside the int range are held at its ends.
    profile.PickedUpCoins = std::numeric_limits<int32_t>::max();
    // The balance is picked up minus spent, and here that difference is about twice the int32
    // maximum, so it has to be worked out in a wider type or checked before subtracting.
    profile.SpentCoins = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(profile.Coins(), std::numeric_limits<int32_t>::max());
    profile.SpendCoins(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(profile.SpentCoins, std::numeric_limits<int32_t>::min());
    profile.AddCoins(5);
    EXPECT_EQ(profile.PickedUpCoins, std::numeric_limits<int32_t>::max());
}

TEST_F(ProfileStateTest, StatisticsAreSharedByEveryProfile)
{
    TProfile local, remote;
    local.SetStat("Zombie::Kill_Count", 3.0f);
    remote.IncStat("zombie::kill_count", 2.0f);
    EXPECT_FLOAT_EQ(local.GetStat("ZOMBIE::KILL_COUNT"), 5.0f);
    EXPECT_FLOAT_EQ(local.GetStat("never set"), 0.0f);
    // Still one entry: the names differ only in case, and reading an unset name returns 0 without
    // adding it.
    EXPECT_EQ(StatisticList().size(), 1u);
}

TEST_F(ProfileStateTest, UsergroupItemsLeaveTheSlotsOfOutsiders)
{
    auto staff = AddItem(1);
    staff->Settings_Usergroup = "Staff";
    auto everyone = AddItem(2);
    TProfile profile;
    profile.AutoSaveLocation = InFolder("auto.dvp");
    Equip(profile, PROFILE_SLOT_HEAD, staff);
    Equip(profile, PROFILE_SLOT_ACCESSORY, everyone);

    // The group matches without regard to case. True means that no slot was emptied, and then
    // nothing is saved.
    EXPECT_TRUE(profile.ValidateForUsergroup({"tester", "STAFF"}));
    EXPECT_EQ(FileType(profile.AutoSaveLocation), FILETYPE_NONE);

    // On a server the outsider's slot is still emptied, but the autosave file must not appear;
    // with the flag back at 0 the same removal writes it.
    ServerFlag = 1;
    EXPECT_FALSE(profile.ValidateForUsergroup({"tester"}));
    EXPECT_EQ(profile.Items[PROFILE_SLOT_HEAD]->Item, nullptr);
    EXPECT_EQ(profile.Items[PROFILE_SLOT_ACCESSORY]->Item, everyone);
    EXPECT_EQ(FileType(profile.AutoSaveLocation), FILETYPE_NONE);

    ServerFlag = 0;
    Equip(profile, PROFILE_SLOT_HEAD, staff);
    EXPECT_FALSE(profile.ValidateForUsergroup({}));
    EXPECT_EQ(FileType(profile.AutoSaveLocation), FILETYPE_FILE);
}

TEST_F(ProfileStateTest, NetworkFormRoundTripsAndHoldsPeersToRealValues)
{
    auto cap = AddItem(300);
    TProfile sender;
    sender.Rank = 42;
    sender.StatHealth = 5;
    sender.StatPrice = 9;
    Equip(sender, PROFILE_SLOT_WEAPON, cap)->Tint_Green_3 = 77;
    const auto form = NetworkForm(sender);
    // One byte each for rank and slot count, three slots of 14 bytes (16-bit id and twelve tints)
    // and eight stat bytes: 52 in all.
    ASSERT_EQ(form.size(), 2u + 3 * 14 + 8);

    TProfile receiver;
    LoadNetworkForm(receiver, form);
    EXPECT_EQ(receiver.Rank, 42);
    EXPECT_EQ(receiver.StatHealth, 5);
    EXPECT_EQ(receiver.StatPrice, 9);
    EXPECT_EQ(receiver.Items[PROFILE_SLOT_WEAPON]->Item, cap);
    EXPECT_EQ(receiver.Items[PROFILE_SLOT_WEAPON]->Tint_Green_3, 77);
    EXPECT_EQ(NetworkForm(receiver), form);

    // A peer sends five slots, a rank past the top and stats past the limit.
    TProfileBytes hostile;
    // The two surplus slots must be read and dropped. If they were left in the stream, the stat
    // bytes behind them would be taken from the wrong place.
    hostile.Byte(250).Byte(5).Slot(300, 1).Slot(-1).Slot(-1).Slot(300).Slot(300);
    for (int stat : {255, 100, 101, 0, 1, 2, 3, 200}) hostile.Byte(stat);
    LoadNetworkForm(receiver, hostile.Bytes);
    EXPECT_EQ(receiver.Rank, TProfile::MAX_RANK);
    ASSERT_EQ(receiver.Items.size(), 3u);
    EXPECT_EQ(receiver.Items[0]->Item, cap);
    EXPECT_EQ(receiver.Items[1]->Item, nullptr);
    EXPECT_EQ(receiver.StatHealth, TProfile::MAX_STATS);
    EXPECT_EQ(receiver.StatSpeed, 100);
    EXPECT_EQ(receiver.StatDamage, TProfile::MAX_STATS);
    EXPECT_EQ(receiver.StatPrice, TProfile::MAX_STATS);

    // A form cut short changes nothing.
    TProfileBytes cut;
    cut.Byte(3).Byte(3).Slot(-1).Slot(-1);
    TProfile untouched;
    untouched.Rank = 7;
    // The rank byte 3 is read long before the third slot is found missing, so a load may assign
    // nothing until the whole form has been read.
    EXPECT_THROW(LoadNetworkForm(untouched, cut.Bytes), TStreamReadException);
    EXPECT_EQ(untouched.Rank, 7);
}

class LocalExperienceTest : public ProfileStateTest {
protected:
    LocalExperienceTest()
    {
        avatar_ = std::make_shared<TEntity>();
        // The callback reads avatar_ at each call, so a test that resets the member changes what
        // later calls see.
        ObjectServices().LocalParticipant = [this]() -> std::optional<TLocalParticipant> {
            return TLocalParticipant{0, avatar_};
        };
        RankUpHooks().RankUp = [this](int32_t rank, const std::string& perk) { banners_.push_back({rank, perk}); };
    }
    // The rank-up hook captures this fixture and the base's reset doesn't clear it, so it has to
    // be dropped here.
    ~LocalExperienceTest() override { RankUpHooks() = {}; }

    Ref<TEntity> avatar_;
    std::vector<std::pair<int32_t, std::string>> banners_;
};

TEST_F(LocalExperienceTest, OneBannerForTheRankAGainEndsAt)
{
    LoadRankTable("1,credits,1\n2,Lockpicking,1\n3,health,1.5\n");
    TProfile profile;
    AddLocalPlayerXP(profile, 500);
    EXPECT_TRUE(banners_.empty());
    // The total becomes exactly 3306, which passes ranks 1, 2 and 3 in one gain; only rank 3 may
    // be announced.
    AddLocalPlayerXP(profile, TProfile::XPForRank(3) - 500);
    ASSERT_EQ(banners_.size(), 1u);
    EXPECT_EQ(banners_[0], std::make_pair(3, std::string("+150% Health")));
    EXPECT_EQ(profile.Rank, 3);
}

TEST_F(LocalExperienceTest, NoExperienceWithoutAnAvatarOrForALoss)
{
    TProfile profile;
    AddLocalPlayerXP(profile, -500);
    avatar_.reset();
    AddLocalPlayerXP(profile, 5000);
    ObjectServices().LocalParticipant = nullptr;
    AddLocalPlayerXP(profile, 5000);
    EXPECT_EQ(profile.XP, 0);
    EXPECT_TRUE(banners_.empty());
}

}  // namespace
