// The weapon, ammo, health and armour pickups: every row of their tables, what taking one
// gives, when a player may take it, what the bot wants, and buying a mounted one.
#include "pickup_test_support.h"
#include "platform/bank.h"
#include "platform/reflection.h"
#include "platform/stream.h"

#include <tuple>

namespace {

// Checks pickups by placing one where a player stands, running a host tick and reading the
// player's ammo, health, armour or score and whether the pickup is still spawned. Weapons and
// modifiers are defined before the pickup that carries them is made, because a pickup finds its
// weapon by name and stays without one if no definition exists. What a pickup decides also depends
// on shared fixture state: the rank's perks, the team score and the clock. The refusal, prompt and
// bot checks ask the pickup directly, without a tick.
class PickupClassesTest : public PickupTest {
protected:
    // The player holds the weapon as its current one, with that much ammo.
    static void Hold(TPlayer& player, const Ref<TWeapon>& weapon, int32_t ammo)
    {
        // The ammo is set last, so the requested count stands whatever giving the weapon and
        // choosing its slot did to it.
        player.ChangeWeapon(weapon->Settings_Name, 0);
        player.ChangeWeaponSlot(weapon->Settings_Slot);
        player.ChangeAmmo(ammo, weapon->Settings_Slot);
    }
    // A new instance of the class loaded from the pickup's record (on a client, which keeps the
    // host's spawn roll) has the pickup's fields.
    static void ExpectRecordRoundTrip(const TPickup& pickup, const std::string& className)
    {
        CurrentNetwork().SetIsServer(0);
        auto bank = std::make_shared<TBankStream>(std::make_shared<TBank>());
        pickup.Save(*bank);
        // Saving leaves the position at the end of the bank, so without the rewind Load would have
        // nothing to read.
        bank->Seek(0);
        auto copy = std::dynamic_pointer_cast<TPickup>(TTypeId::ForName(className)->NewObject());
        copy->Load(*bank);
        // Load has to consume exactly what Save wrote. A field written but not read leaves bytes
        // over, which would shift whatever follows in a longer record.
        EXPECT_EQ(bank->Pos(), bank->Size()) << className;
        EXPECT_EQ(std::tie(copy->_respawnInterval, copy->_instantRespawn, copy->_isSpawned, copy->_spawnChance,
                           copy->_active, copy->_mounted, copy->InteractPrice, copy->InteractDescription, copy->X),
                  std::tie(pickup._respawnInterval, pickup._instantRespawn, pickup._isSpawned, pickup._spawnChance,
                           pickup._active, pickup._mounted, pickup.InteractPrice, pickup.InteractDescription, pickup.X))
            << className;
        // The tests act as the host, so the role goes back before the next row. A failed EXPECT
        // does not return early, so this line is still reached.
        CurrentNetwork().SetIsServer(1);
    }
};

TEST_F(PickupClassesTest, EveryWeaponAndAmmoRowIsItsOwnClassWithItsNamesPriceAndDefinition)
{
    for (const auto& row : WeaponPickupRows()) {
        if (row.IsModifier)
            DefineModifier(row.Carries);
        else
            DefineWeapon(row.Carries, 1);
    }
    for (const auto& row : WeaponPickupRows()) {
        const TTypeId* type = TTypeId::ForName(row.ClassName);
        // An ASSERT, since the type is dereferenced below; a missing class ends the whole test,
        // and the rows after it go unchecked.
        ASSERT_TRUE(type && type->CanCreate()) << row.ClassName;
        auto pickup = std::dynamic_pointer_cast<TWeaponPickup>(type->NewObject());
        ASSERT_TRUE(pickup) << row.ClassName;
        EXPECT_EQ(type->FindField("EditorName")->GetString(*pickup), row.EditorName);
        EXPECT_EQ(type->FindField("EditorEnabled")->GetInt(*pickup), 1);
        const auto carried =
            row.IsModifier ? TWeapon::GetModifierByName(row.Carries) : TWeapon::GetByName(row.Carries);
        EXPECT_EQ(pickup->_shotgun, carried) << row.ClassName;
        EXPECT_EQ(pickup->InteractPrice, row.Price);
        EXPECT_EQ(pickup->InteractDescription, row.Description);
        EXPECT_EQ(pickup->_mounted, 1);
        EXPECT_EQ(pickup->_respawnInterval, 60000);
        EXPECT_EQ(pickup->InteractUnableText, "Unavailable");
        // Moves the fields away from what a new pickup starts with. A copy that lost the interval,
        // for example, would come back with the 60000 checked above instead of 4321.
        pickup->X = 12;
        pickup->_spawnChance = 30;
        pickup->_instantRespawn = 1;
        pickup->_respawnInterval = 4321;
        ExpectRecordRoundTrip(*pickup, row.ClassName);
    }
    // The loop checks whatever rows exist, so a row dropped from the table would go unnoticed
    // without this count.
    EXPECT_EQ(WeaponPickupRows().size(), 17u);
}

TEST_F(PickupClassesTest, EveryHealthAndArmourRowIsItsOwnClassWithItsNamesAndPrice)
{
    const std::map<std::string, std::pair<int32_t, std::string>> expected = {
        {"TDrinkPickup", {250, "Buy Drink <+50 Health>"}},
        {"TNachosPickup", {250, "Buy Nachos <+50 Health>"}},
        {"TMedipackPickup", {500, "Buy Medipack <+100 Health>"}},
        {"TPillContainerPickup", {125, "Buy Pill Container <+25 Health>"}},
        {"TPillPickup", {50, "Buy Pill <+10 Health>"}},
        {"TSmallArmourPickup", {50, "Buy Small Armour <+25 Armour>"}},
        {"TMediumArmourPickup", {125, "Buy Medium Armour <+25 Armour>"}},
        {"TLargeArmourPickup", {505, "Buy Large Armour <+100 Armour>"}},
    };
    // The loop below walks the expected list, so a row added to the table but not listed here is
    // caught by the sizes alone.
    ASSERT_EQ(RestorePickupRows().size(), expected.size());
    for (const auto& [className, priceAndText] : expected) {
        const TTypeId* type = TTypeId::ForName(className);
        ASSERT_TRUE(type && type->CanCreate()) << className;
        auto pickup = std::dynamic_pointer_cast<TRestorePickup>(type->NewObject());
        ASSERT_TRUE(pickup) << className;
        EXPECT_EQ(type->FindField("EditorName")->GetString(*pickup), pickup->Row().EditorName);
        EXPECT_EQ(pickup->InteractPrice, priceAndText.first) << className;
        EXPECT_EQ(pickup->InteractDescription, priceAndText.second);
        ExpectRecordRoundTrip(*pickup, className);
    }
}

TEST_F(PickupClassesTest, AFullShotgunRefusesTheShotgunAndHalfAmmoIsToppedUp)
{
    const auto shotgun = DefineWeapon("Shotgun", 1, "semi", 40, 16);
    DefineWeapon("Pistol", 0, "semi");
    auto pickup = PickupAt<TShotgunPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    Hold(*player, shotgun, 40);
    EXPECT_EQ(pickup->CanPlayerPickup(player), 0);
    HostTick(*pickup);
    EXPECT_EQ(pickup->_isSpawned, 1);
    // 20 plus the 16 the pickup gives is 36, still under the maximum of 40, so nothing is cut off.
    player->ChangeAmmo(20, 1);
    HostTick(*pickup);
    EXPECT_EQ(pickup->_isSpawned, 0);
    EXPECT_EQ(player->GetAmmoForWeapon(*shotgun), 36);

    // A rank with more capacity lifts the cap; the turret's cap is its own maximum alone.
    perks_[0].AmmoCapacityModifier = 1.5f;
    // The cap is now 40 x 1.5 = 60, so 40 no longer counts as full. The pickup was taken above and
    // is not spawned, yet the answer is 1: CanPlayerPickup does not look at _isSpawned, and
    // callers must check that themselves.
    player->ChangeAmmo(40, 1);
    EXPECT_EQ(pickup->CanPlayerPickup(player), 1);
    const auto turret = DefineWeapon("Turret", 4, "semi", 3, 1);
    auto turretPickup = PickupAt<TTurretPickup>(200, 200);
    // The 1.5 perk still applies. If it counted for the turret, the cap would be 4.5 and 3 would
    // leave room.
    Hold(*player, turret, 3);
    EXPECT_EQ(turretPickup->CanPlayerPickup(player), 0);
}

TEST_F(PickupClassesTest, AnInstantTopUpOfTheHeldWeaponEndsAtExactlyItsInitialAmmo)
{
    const auto shotgun = DefineWeapon("Shotgun", 1, "semi", 40, 16);
    auto pickup = PickupAt<TShotgunPickup>(64, 64);
    pickup->_instantRespawn = 1;
    auto player = PlayerAt(0, 64, 64);
    Hold(*player, shotgun, 20);
    HostTick(*pickup);
    // The same 20 that became 36 with an ordinary pickup ends at 16 here, lower than it began,
    // because an instant respawn sets the ammo instead of adding to it. Otherwise a pickup that
    // never goes away would fill the weapon to its maximum.
    EXPECT_EQ(player->GetAmmoForWeapon(*shotgun), 16);
    EXPECT_EQ(pickup->_isSpawned, 1);
}

TEST_F(PickupClassesTest, OneTakingSendsEachGiveEventOnceWhateverTheNumberOfClients)
{
    DefineWeapon("Shotgun", 1, "semi", 40, 16);
    auto pickup = PickupAt<TShotgunPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    // Two more players stand out of reach, so an event sent once per client would be counted three
    // times.
    PlayerAt(1, 300, 64);
    PlayerAt(2, 300, 300);
    pickup->Update();
    ApplyEvents();
    EXPECT_EQ(QueuedEvents(*player, TPlayer::WORLD_EVENT_ID_CHANGE_WEAPON), 1);
    EXPECT_EQ(QueuedEvents(*pickup, TPickup::WORLD_EVENT_ID_DESPAWN), 1);
    // The player still stands on the spot with room for more ammo, so it is the despawn that
    // prevents a second give.
    pickup->Update();
    ApplyEvents();
    EXPECT_EQ(QueuedEvents(*player, TPlayer::WORLD_EVENT_ID_CHANGE_WEAPON), 0);
    Settle();
}

TEST_F(PickupClassesTest, AmmoPickupsNeedTheHeldWeaponToListTheirModifier)
{
    const auto rifle = DefineWeapon("Rifle", 2, "auto", 100, 30);
    const auto explosive = DefineModifier("Explosive");
    // The weapon's list is matched against this lower-case name, not against the name the modifier
    // was defined under.
    explosive->Settings_Modifier_Name = "explosive";
    explosive->Settings_Initial_Ammo_Factor = 0.5f;
    auto pickup = PickupAt<TExplosiveAmmoPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    EXPECT_EQ(pickup->CanPlayerPickup(player), 0) << "no weapon held";
    Hold(*player, rifle, 10);
    EXPECT_EQ(pickup->CanPlayerPickup(player), 0) << "the rifle lists no modifier";
    rifle->Modifiers_Modifier = {"incendiary", "explosive"};
    perks_[0].AmmoCapacityModifier = 1.5f;
    EXPECT_EQ(pickup->ModifierAmmoFor(*player), 22);  // floor(30 x 1.5 x 0.5)
    HostTick(*pickup);
    EXPECT_EQ(player->_weaponModifiersSlots[2], explosive);
    // The 10 rounds held before are replaced, not added to, or this would be 32.
    EXPECT_EQ(player->GetAmmoForWeapon(*rifle), 22);
    EXPECT_EQ(pickup->DoesPlayerWant(player), 0.0f);
}

TEST_F(PickupClassesTest, APickupWhoseWeaponNoDefinitionNamesRefusesEveryone)
{
    auto pickup = PickupAt<TShotgunPickup>(64, 64);
    EXPECT_FALSE(pickup->_shotgun);
    auto player = PlayerAt(0, 64, 64);
    // Everything else a purchase needs is in place: mounted, key down, enough points. The refusal
    // can only come from the missing weapon.
    pickup->_mounted = 1;
    player->_interactDown = 1;
    state_->_score = 10000;
    now_ += 1000;
    EXPECT_EQ(pickup->CanPlayerPickup(player), 0);
    HostTick(*pickup);
    EXPECT_EQ(state_->_score, 10000);
    EXPECT_FALSE(player->_weaponSlots[1]);
}

TEST_F(PickupClassesTest, WhatTheBotWantsOfAWeapon)
{
    const auto pistol = DefineWeapon("Pistol", 0, "semi", 120, 48);
    const auto shotgun = DefineWeapon("Shotgun", 1, "semi", 40, 16);
    const auto flamer = DefineWeapon("Flamethrower", 3, "auto", 300, 150);
    auto shotgunPickup = PickupAt<TShotgunPickup>(0, 0);
    auto flamerPickup = PickupAt<TFlamethrowerPickup>(0, 0);
    auto player = PlayerAt(0, 300, 300);
    EXPECT_EQ(shotgunPickup->DoesPlayerWant(player), 4.0f) << "nothing held";
    Hold(*player, pistol, 10);
    EXPECT_EQ(shotgunPickup->DoesPlayerWant(player), 4.0f) << "only the pistol";
    Hold(*player, shotgun, 16);
    EXPECT_EQ(shotgunPickup->DoesPlayerWant(player), 0.0f) << "16 is not below a third of 16";
    // A third of the initial 16 is about 5.3, so 5 is low enough to raise the want to 2.
    player->ChangeAmmo(5, 1);
    EXPECT_EQ(shotgunPickup->DoesPlayerWant(player), 2.0f);
    EXPECT_EQ(flamerPickup->DoesPlayerWant(player), 2.0f) << "not held: -1 ammo";
    Hold(*player, flamer, 150);
    EXPECT_EQ(flamerPickup->DoesPlayerWant(player), 0.0f);
    // The flamethrower keeps its 150 rounds, yet its pickup goes from 0 to 1, so the want depends
    // on more than the carried weapon's own ammo.
    player->ChangeWeaponSlot(1);
    player->ChangeAmmo(16, 1);
    EXPECT_EQ(flamerPickup->DoesPlayerWant(player), 1.0f);
}

TEST_F(PickupClassesTest, HealthAndArmourCapAtTheMaximumAndFullPlayersLeaveThem)
{
    auto player = PlayerAt(0, 64, 64);
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 1) << "full health";
    player->_health = 30;
    auto medipack = PickupAt<TMedipackPickup>(64, 64);
    // 30 + 100 would be 130; the surplus is lost at the maximum of 100.
    HostTick(*medipack);
    EXPECT_EQ(player->_health, 100);
    player->_armour = 90;
    auto small = PickupAt<TSmallArmourPickup>(64, 64);
    HostTick(*small);
    EXPECT_EQ(player->_armour, 100);
    player->_armour = 50;
    auto large = PickupAt<TLargeArmourPickup>(64, 64);
    HostTick(*large);
    EXPECT_EQ(player->_armour, 100);
    EXPECT_EQ(drink->DoesPlayerWant(player), 0.0f);
    player->_health = 25;
    EXPECT_EQ(drink->DoesPlayerWant(player), 2.0f);
    EXPECT_EQ(medipack->DoesPlayerWant(player), 1.0f);
    player->_health = 0;
    // The want grows as health falls, from 1 at 25 health to 25 at none, and has to stay finite at
    // zero.
    EXPECT_EQ(medipack->DoesPlayerWant(player), 25.0f);
}

TEST_F(PickupClassesTest, BuyingAMountedWeaponChargesTheRankPriceOnceAndOnlyWhenItGives)
{
    const auto shotgun = DefineWeapon("Shotgun", 1, "semi", 40, 16);
    auto pickup = PickupAt<TShotgunPickup>(64, 64);
    pickup->_mounted = 1;
    auto player = PlayerAt(0, 64, 64);
    perks_[0].PriceModifier = 0.75f;
    state_->_score = 1000;
    HostTick(*pickup);
    EXPECT_EQ(state_->_score, 1000) << "no interact key";
    player->_interactDown = 1;
    now_ += 1000;
    HostTick(*pickup);
    // The price of 500 times the rank's 0.75 is 375, and 1000 - 375 = 625.
    EXPECT_EQ(state_->_score, 625);
    EXPECT_EQ(player->GetAmmoForWeapon(*shotgun), 16);
    EXPECT_EQ(pickup->_isSpawned, 1) << "mounted pickups stay";

    // Not there: neither the host's test nor an interaction that reaches it charges.
    pickup->_isSpawned = 0;
    now_ += 1000;
    // The interact key is still down and the weapon is now empty, so a wrong sale by either route
    // would show as ammo above 0 and a lower score.
    player->ChangeAmmo(0, 1);
    HostTick(*pickup);
    pickup->Interact(player);
    Settle();
    EXPECT_EQ(state_->_score, 625);
    EXPECT_EQ(player->GetAmmoForWeapon(*shotgun), 0);
}

TEST_F(PickupClassesTest, TheBuyersPrompt)
{
    const auto shotgun = DefineWeapon("Shotgun", 1, "semi", 40, 16);
    auto pickup = PickupAt<TShotgunPickup>(64, 64);
    pickup->_mounted = 1;
    auto player = PlayerAt(0, 64, 64);
    state_->_score = 1000;
    EXPECT_EQ(pickup->PromptFor(player), "Buy Shotgun For 500 points?");
    // One point short of the price, the highest score that must still be turned down.
    state_->_score = 499;
    EXPECT_EQ(pickup->PromptFor(player), "I need 500 points to use this!");
    state_->_score = 1000;
    // The points would suffice, but 40 rounds is a full shotgun, so the prompt must not offer a
    // sale that would be refused.
    Hold(*player, shotgun, 40);
    EXPECT_EQ(pickup->PromptFor(player), "Unavailable");
}

}  // namespace
