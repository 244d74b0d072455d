// The player's weapon slots: firing per mode, ammo, reloads, dropping and cycling.
#include "engine/sound/sound.h"
#include "platform/sound/audio.h"
#include "player_test_support.h"
#include "support/sound_fixtures.h"

namespace {

// Drives a player through its weapon slots on a clock that the tests move by hand through now_.
// ChangeWeapon, ChangeWeaponSlot, FireWeapon and DropWeapon act at once, while CycleWeapon and the
// Invoke calls queue a world event that takes effect in ApplyEvents, so a check on their result
// must come after it. A weapon's settings are filled in on its definition before the player takes
// it, because the active weapon is a copy.
class PlayerWeaponsTest : public PlayerTest {
protected:
    // The order matters: the base registers the weapon classes, and the Pistol must be in the
    // weapon list before Initialize looks up the starting weapon by name.
    void SetUp() override
    {
        PlayerTest::SetUp();
        BeHost();
        DefineWeapon("Pistol", 0, "semi", 100, 40)->Settings_Unlimited_Ammo = 1;
        player_ = GiveAvatar(Participant(0));
        player_->Initialize();
    }
    std::size_t Slot(int32_t slot) const { return static_cast<std::size_t>(slot); }
    int32_t Ammo(int32_t slot) const { return player_->_weaponAmmoSlots[Slot(slot)]; }
    std::string Held(int32_t slot) const
    {
        const auto& weapon = player_->_weaponSlots[Slot(slot)];
        return weapon ? weapon->Settings_Name : "";
    }
    // Fires once with the trigger released before, so single-shot weapons fire too.
    void Press()
    {
        // A semi weapon fires when the trigger was up in the frame before. Clearing the flag
        // stands for that release, which calling FireWeapon twice in a row does not give.
        player_->_firingLastFrame = 0;
        player_->FireWeapon();
    }

    Ref<TPlayer> player_;
};

TEST_F(PlayerWeaponsTest, ANewPlayerHoldsTheStartingWeapon)
{
    EXPECT_EQ(Held(0), "Pistol");
    EXPECT_EQ(Ammo(0), 40);
    EXPECT_EQ(player_->_activeWeaponSlot, 0);
    ASSERT_TRUE(player_->_activeWeapon);
    EXPECT_NE(player_->_activeWeapon, player_->_currentWeapon) << "the active weapon is a copy";

    // The name is static and shared by every player, so it is put back at the end; otherwise
    // players initialized later would start unarmed.
    TPlayer::StartingWeaponName = "Nothing";
    auto other = GiveAvatar(Participant(1));
    other->Initialize();
    EXPECT_EQ(other->_activeWeapon, nullptr) << "a starting weapon that names nothing gives nothing";
    TPlayer::StartingWeaponName = "Pistol";
}

TEST_F(PlayerWeaponsTest, FireModesAndIntervals)
{
    auto automatic = DefineWeapon("Rifle", 3, "auto");
    automatic->Settings_Fire_Interval = 100;
    player_->ChangeWeapon("Rifle", 0);
    player_->FireWeapon();
    EXPECT_EQ(Ammo(3), 49);
    // With an interval of 100, a shot at 50 is blocked and one at exactly 100 goes through, so the
    // boundary itself counts as ready.
    now_ += 50;
    player_->FireWeapon();
    EXPECT_EQ(Ammo(3), 49) << "inside the fire interval";
    now_ += 50;
    player_->FireWeapon();
    EXPECT_EQ(Ammo(3), 48) << "auto fires while held";

    player_->ChangeWeaponSlot(0);
    player_->FireWeapon();
    now_ += 1000;
    player_->FireWeapon();
    // The reload counter goes up by one per shot, which makes it a shot count here. The second
    // call comes 1000 later, so the held trigger and not the interval is what stops it.
    EXPECT_EQ(player_->_weaponReloadCounter[0], 1) << "semi fires once per press";
    Press();
    EXPECT_EQ(player_->_weaponReloadCounter[0], 2);
}

TEST_F(PlayerWeaponsTest, TheGrenadeSlotShowsItsPlaceFirstAndAlwaysConsumes)
{
    auto grenade = DefineWeapon("Grenade", 5, "semi", 10, 3);
    // Set to show that this slot ignores the flag: the count still drops from 3 to 2 on the throw.
    grenade->Settings_Unlimited_Ammo = 1;
    player_->ChangeWeapon("Grenade", 0);
    player_->FireWeapon();
    EXPECT_EQ(player_->_placingGrenade, 1);
    EXPECT_EQ(Ammo(5), 3) << "the first press only shows the preview";
    player_->FireWeapon();
    EXPECT_EQ(Ammo(5), 3) << "still held";
    Press();
    EXPECT_EQ(Ammo(5), 2) << "the next press throws, unlimited or not";
    EXPECT_EQ(player_->_placingGrenade, 0);
}

TEST_F(PlayerWeaponsTest, UnlimitedAmmoNeverFallsBelowOneMagazineLessThanFull)
{
    auto weapon = DefineWeapon("Smg", 3, "auto", 10, 10);
    weapon->Settings_Unlimited_Ammo = 1;
    weapon->Settings_Reload_Interval = 4;
    player_->ChangeWeapon("Smg", 0);
    // The floor is 10 - 4 = 6. These three shots leave 7, and the fourth reaches 6 and also brings
    // the reload counter to its interval of 4, which starts the reload.
    for (int i = 0; i < 3; ++i) {
        player_->FireWeapon();
        now_ += 10;
    }
    EXPECT_EQ(Ammo(3), 7);
    player_->FireWeapon();
    EXPECT_EQ(Ammo(3), 6);
    EXPECT_EQ(player_->_reloading, 1);
    now_ += 10000;
    player_->FireWeapon();
    EXPECT_EQ(Ammo(3), 6) << "floor: max ammo minus the reload interval";
}

TEST_F(PlayerWeaponsTest, ReloadsAfterTheIntervalAndNeverWithIntervalZero)
{
    auto weapon = DefineWeapon("Shotgun", 2, "auto", 20, 20);
    weapon->Settings_Reload_Interval = 2;
    weapon->Settings_Reload_Duration = 500;
    player_->ChangeWeapon("Shotgun", 0);
    player_->FireWeapon();
    now_ += 1;
    player_->FireWeapon();
    EXPECT_EQ(player_->_reloading, 1);
    EXPECT_EQ(player_->CanFire(), 0);
    now_ += 499;
    EXPECT_EQ(player_->CanFire(), 0);
    now_ += 1;
    // CanFire is more than a query. Nothing but the clock has moved since the reload began, so it
    // is this call that ends the reload at 500, clearing both the flag and the slot's counter.
    EXPECT_EQ(player_->CanFire(), 1);
    EXPECT_EQ(player_->_reloading, 0);
    EXPECT_EQ(player_->_weaponReloadCounter[2], 0);

    weapon->Settings_Reload_Interval = 0;
    // Taking the weapon again brings in the changed interval. It also fills the ammo to 20, so ten
    // shots do not empty the gun and cause a drop.
    player_->ChangeWeapon("Shotgun", 0);
    for (int i = 0; i < 10; ++i) {
        player_->FireWeapon();
        now_ += 1;
    }
    EXPECT_EQ(player_->_reloading, 0);
}

TEST_F(PlayerWeaponsTest, OnAClientTheReloadSoundPlaysAtTheOwnersReloadSpeed)
{
    CurrentNetwork().SetIsServer(0);  // the host plays no sounds
    ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
    // The perk scales the duration: 400 * 0.5 gives the 200 expected in _reloadTimer below.
    GameProfileServices().RankPerks = [](const TNetworkClient&) -> std::optional<TRankPerks> {
        TRankPerks perks;
        perks.ReloadSpeedModifier = 0.5f;
        return perks;
    };
    std::string error;
    auto reload = std::make_shared<TSound>();
    reload->_sound = TAudioSound::FromBytes(sound_fixtures::ConstantWav16(1000, 100, 1000), "reload.wav", 0, error);
    ASSERT_TRUE(reload->_sound) << error;
    auto shotgun = DefineWeapon("Shotgun", 2, "auto", 20, 20);
    shotgun->Settings_Reload_Interval = 1;
    shotgun->Settings_Reload_Duration = 400;
    shotgun->Sounds_Reload = reload;
    auto player = PlayerWithBoxAt(1, 0, 0);
    player->ChangeWeapon("Shotgun", 0);
    // Primes the counter to the interval of 1, so that merely selecting the slot starts the reload
    // and its sound, without a shot.
    player->_weaponReloadCounter[2] = 1;
    player->ChangeWeaponSlot(2);
    EXPECT_EQ(player->_reloadTimer, now_ + 200);
    // The null device plays 100 ms of sound at half speed in 200 ms.
    now_ += 199;
    EXPECT_EQ(TAudioSystem::Current().PlayingChannelCount(), 1);
    now_ += 1;
    EXPECT_EQ(TAudioSystem::Current().PlayingChannelCount(), 0);
    // The audio system is shared by the whole process, so the driver selected here is closed
    // before other tests run.
    TAudioSystem::Shutdown();
}

TEST_F(PlayerWeaponsTest, TheLastShotReturnsTheOldOrTheStartingWeapon)
{
    DefineWeapon("Shotgun", 2, "auto", 20, 1);
    DefineWeapon("Doublebarrel", 2, "auto", 20, 1);
    player_->ChangeWeapon("Shotgun", 0);
    // Both guns use slot 2 and hold a single round. Passing 1 makes the player remember the
    // Shotgun that this one replaces.
    player_->ChangeWeapon("Doublebarrel", 1);
    player_->FireWeapon();
    ApplyEvents();
    EXPECT_EQ(Held(2), "Shotgun") << "the remembered weapon returns";
    EXPECT_EQ(player_->_firing, 0);

    now_ += 10;
    // The Shotgun is back with one round and nothing remembered behind it, so firing it leaves
    // slot 2 empty and the player falls back to slot 0.
    player_->ChangeWeaponSlot(2);
    player_->FireWeapon();
    ApplyEvents();
    EXPECT_EQ(Held(2), "") << "without one the slot empties";
    EXPECT_EQ(player_->_activeWeaponSlot, 0);

    player_->DropWeapon(0);
    EXPECT_EQ(Held(0), "Pistol") << "the starting weapon comes back into its empty slot";
}

TEST_F(PlayerWeaponsTest, ADropThatArrivesTwiceRestoresOnce)
{
    DefineWeapon("Shotgun", 2);
    DefineWeapon("Doublebarrel", 2);
    player_->ChangeWeapon("Shotgun", 0);
    player_->ChangeWeapon("Doublebarrel", 1);
    player_->InvokeDropWeapon(2);
    // Both drops are queued before either is applied. The first brings the Shotgun back; were the
    // second carried out in full, it would take that away too and leave the slot empty.
    player_->InvokeDropWeapon(2);
    ApplyEvents();
    EXPECT_EQ(Held(2), "Shotgun");
}

TEST_F(PlayerWeaponsTest, PickingUpTheSameWeaponTopsUpItsAmmo)
{
    DefineWeapon("Shotgun", 2, "auto", 60, 25);
    player_->ChangeWeapon("Shotgun", 0);
    player_->ChangeWeapon("Shotgun", 0);
    EXPECT_EQ(Ammo(2), 50);
    // 50 + 25 would be 75, which the cap cuts to 60.
    player_->ChangeWeapon("Shotgun", 0);
    EXPECT_EQ(Ammo(2), 60) << "capped at the maximum";

    GameProfileServices().RankPerks = [](const TNetworkClient&) -> std::optional<TRankPerks> {
        TRankPerks perks;
        perks.AmmoCapacityModifier = 1.5f;
        return perks;
    };
    // The cap becomes 60 * 1.5 = 90. A plain 25 on top of 60 would stop at 85, so the perk must
    // raise the amount picked up as well.
    player_->ChangeWeapon("Shotgun", 0);
    EXPECT_EQ(Ammo(2), 90) << "the rank's capacity raises the maximum";
}

TEST_F(PlayerWeaponsTest, CyclingWrapsAndSkipsEmptySlots)
{
    DefineWeapon("Rifle", 3);
    DefineWeapon("Grenade", 5);
    player_->ChangeWeapon("Rifle", 0);
    player_->ChangeWeapon("Grenade", 0);
    player_->ChangeWeaponSlot(0);
    // Slots 0, 3 and 5 are filled, so going back from 0 wraps to 5, and the next step skips the
    // empty 4 to reach 3.
    player_->CycleWeapon(-1);
    ApplyEvents();
    EXPECT_EQ(player_->_activeWeaponSlot, 5);
    player_->CycleWeapon(-1);
    ApplyEvents();
    EXPECT_EQ(player_->_activeWeaponSlot, 3);
    player_->CycleWeapon(1);
    // The target slot is worked out when the event is written, not when it is applied. Both events
    // therefore name 5; relative steps would have gone on from 5 to 0.
    player_->CycleWeapon(1);
    ApplyEvents();
    EXPECT_EQ(player_->_activeWeaponSlot, 5) << "both events were written from slot 3";

    // Takes the values just outside each end and one further out, through the queued path as well
    // as the direct calls.
    for (int32_t slot : {-1, 6, 9}) {
        player_->InvokeChangeWeaponSlot(slot);
        player_->ChangeWeaponSlot(slot);
        player_->ChangeAmmo(5, slot);
        player_->DropWeapon(slot);
    }
    ApplyEvents();
    EXPECT_EQ(player_->_activeWeaponSlot, 5) << "slots outside 0 to 5 change nothing";
}

TEST_F(PlayerWeaponsTest, ModifiersMatchWithoutRegardToCase)
{
    auto pistol = TWeapon::GetByName("Pistol");
    // Lower case here against the capital in the modifier's own name. The list is changed on the
    // definition after the player took the Pistol, and the change below still sees it.
    pistol->Modifiers_Modifier = {"explosive"};
    DefineModifier("Explosive");
    DefineModifier("Freeze");
    player_->ChangeWeaponModifier("Explosive", 0);
    ASSERT_TRUE(player_->_weaponModifiersSlots[0]);
    EXPECT_EQ(player_->_weaponModifiersSlots[0]->Settings_Name, "Explosive");
    player_->ChangeWeaponModifier("Freeze", 0);
    EXPECT_EQ(player_->_weaponModifiersSlots[0]->Settings_Name, "Explosive") << "not listed for the weapon";
    // Freeze exists but is not listed, while this name has no definition at all. Either way the
    // modifier already fitted stays instead of being cleared.
    player_->ChangeWeaponModifier("Missing", 0);
    EXPECT_EQ(player_->_weaponModifiersSlots[0]->Settings_Name, "Explosive");
}

}  // namespace
