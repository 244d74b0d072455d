// The ammo crate: the rank's capacity, who may use it, the eighth use, and its prompts.
#include "game/objects/ammo_crate.h"
#include "player_test_support.h"

namespace {

// Puts a player holding a 60-round shotgun in slot 2 beside a fresh ammo crate and checks who may
// use it, how far it refills, how it opens and what its prompt says. Tests set ammo and use counts
// directly to reach a case; only the refill test goes through Interact, whose effect is read after
// ApplyEvents.
class AmmoCrateTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        DefineWeapon("Shotgun", 2, "auto", 60, 25);
        player_ = PlayerWithBoxAt(0, 40, 40);
        player_->ChangeWeapon("Shotgun", 0);
        crate_ = NewEntity<TAmmoCrate>();
    }
    void UseRankCapacity(float modifier)
    {
        // Replaces the perks lookup for every client; the modifier is captured by value because
        // the function outlives this call.
        GameProfileServices().RankPerks = [modifier](const TNetworkClient&) -> std::optional<TRankPerks> {
            TRankPerks perks;
            perks.AmmoCapacityModifier = modifier;
            return perks;
        };
    }
    int32_t Ammo(int slot) const { return player_->_weaponAmmoSlots[static_cast<std::size_t>(slot)]; }

    Ref<TPlayer> player_;
    Ref<TAmmoCrate> crate_;
};

TEST_F(AmmoCrateTest, TheHostRefillsToTheRanksCapacity)
{
    BeHost();
    UseRankCapacity(1.5f);
    // 60 rounds times 1.5.
    EXPECT_EQ(TAmmoCrate::Capacity(*player_), 90);
    EXPECT_EQ(crate_->CanInteract(player_), 1);
    crate_->Interact(player_);
    ApplyEvents();
    EXPECT_EQ(Ammo(2), 90);
    EXPECT_EQ(crate_->_useCount, 1);
}

TEST_F(AmmoCrateTest, AFullWeaponASlot5WeaponAndAnUnlimitedOneCannotBeRefilled)
{
    player_->_weaponAmmoSlots[2] = 60;
    EXPECT_EQ(crate_->CanInteract(player_), 0) << "already at capacity";
    player_->_weaponAmmoSlots[2] = 59;
    EXPECT_EQ(crate_->CanInteract(player_), 1);
    // The slot still holds 59, so only the unlimited flag can refuse the refill.
    player_->_activeWeapon->Settings_Unlimited_Ammo = 1;
    EXPECT_EQ(crate_->CanInteract(player_), 0);
    DefineWeapon("Grenade", 5);
    player_->ChangeWeapon("Grenade", 0);
    // Emptied, so the refusal comes from slot 5 and not from full ammo.
    player_->_weaponAmmoSlots[5] = 0;
    EXPECT_EQ(crate_->CanInteract(player_), 0);
}

TEST_F(AmmoCrateTest, TheEighthUseOpensTheFourthWayAndLeavesItEmpty)
{
    // The cast drops the fraction: use 5 gives 1 + 15 / 8 = 2.875, so 2, and only use 8 reaches 1
    // + 24 / 8 = 4.
    const int expected[8] = {1, 1, 2, 2, 2, 3, 3, 4};  // int(1 + 3 x uses / 8)
    for (int use = 0; use < 8; ++use) {
        crate_->_useCount = use + 1;
        EXPECT_EQ(crate_->OpenAnimationIndex(), expected[use]) << "use " << use + 1;
    }
    EXPECT_TRUE(crate_->UsedUp());
    EXPECT_EQ(crate_->CanInteract(player_), 0);
    BeLocal(TNetworkClient::FindByID(0));
    crate_->Update();
    EXPECT_EQ(crate_->InteractDescription, "Empty!");
    EXPECT_EQ(crate_->Interactable, 0);
}

TEST_F(AmmoCrateTest, AnUnlimitedCrateNeverEmptiesAndOpensAsAFullOne)
{
    // A maximum of 0 means no limit, so the opening cannot be worked out as a share of it and
    // stays at 1.
    crate_->_maxUseCount = 0;
    crate_->_useCount = 200;
    EXPECT_FALSE(crate_->UsedUp());
    EXPECT_EQ(crate_->OpenAnimationIndex(), 1);
    player_->_weaponAmmoSlots[2] = 0;
    EXPECT_EQ(crate_->CanInteract(player_), 1);
}

TEST_F(AmmoCrateTest, TheLocalPlayersWeaponWordsThePrompt)
{
    BeLocal(TNetworkClient::FindByID(0));
    crate_->Update();
    EXPECT_EQ(crate_->InteractDescription, "Full Ammo");
    DefineWeapon("Grenade", 5);
    player_->ChangeWeapon("Grenade", 0);
    crate_->Update();
    EXPECT_EQ(crate_->InteractDescription, "Your weapon is not reloadable!");
    EXPECT_EQ(crate_->InteractAppendPrice, 0);
}

TEST_F(AmmoCrateTest, TheRecordKeepsTheUses)
{
    // Neither value is a new crate's own, so the copy can only get them from the record.
    crate_->_maxUseCount = 5;
    crate_->_useCount = 2;
    TBankStream stream(std::make_shared<TBank>());
    crate_->Save(stream);
    // Saving leaves the stream at its end; loading has to start from the beginning.
    stream.Seek(0);
    auto copy = NewEntity<TAmmoCrate>();
    copy->Load(stream);
    EXPECT_EQ(copy->_maxUseCount, 5);
    EXPECT_EQ(copy->_useCount, 2);
    EXPECT_EQ(copy->InteractPrice, 1000);
    EXPECT_EQ(copy->IsSolid, 1);
}

}  // namespace
