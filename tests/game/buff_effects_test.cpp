// The snack buffs that work each update or each shot: health regeneration and the explosive,
// incendiary and freezing ammunition, bought as the food vending machine sells them and given
// through the player's event. Each runs from its pick-up until its time is over, a second
// pick-up of the same snack starts its time again, and afterwards the player is as before.
#include "game/objects/vending_machine.h"
#include "player_test_support.h"
#include "world/weapons/projectile.h"

#include <cstdio>
#include <functional>
#include <set>

namespace {

class BuffEffectsTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        LoadWeaponDefinitions();
    }

    // What one more update does to the player's health, as "+0.05".
    std::string HealthGainedByAnUpdate(TPlayer& player)
    {
        const float before = player._health;
        player.Update();
        char text[32];
        std::snprintf(text, sizeof(text), "%+.2f", player._health - before);
        return text;
    }

    // What one shot of the held weapon is: its projectiles' damage type, and whether it took
    // ammo ("Bullet, ammo used").
    std::string Shot(TPlayer& player)
    {
        const int32_t ammoBefore = player._weaponAmmoSlots[static_cast<std::size_t>(player._activeWeaponSlot)];
        const std::set<Ref<TProjectile>> before = Projectiles();
        player._firingLastFrame = 0;
        player.FireWeapon();
        std::set<std::string> types;
        for (const auto& shot : Projectiles())
            if (!before.count(shot)) types.insert(shot->_weapon ? shot->_weapon->Settings_Damage_Type : "no weapon");
        if (types.size() != 1) return std::to_string(types.size()) + " kinds of projectile";
        const int32_t ammoAfter = player._weaponAmmoSlots[static_cast<std::size_t>(player._activeWeaponSlot)];
        return *types.begin() + (ammoAfter < ammoBefore ? ", ammo used" : ", no ammo used");
    }

    static std::set<Ref<TProjectile>> Projectiles()
    {
        std::set<Ref<TProjectile>> shots;
        for (const auto& entity : EntityList.ToVector())
            if (auto shot = std::dynamic_pointer_cast<TProjectile>(entity)) shots.insert(shot);
        return shots;
    }

    TShippedContentFolder content_;
};

TEST_F(BuffEffectsTest, ARegenerationOrAmmoBuffWorksUntilItsTimeIsOverAndASecondPickUpStartsItAgain)
{
    struct TBuffCase {
        int Snack;  // index in the food vending machine
        const char* BuffClass;
        std::function<std::string(TPlayer&)> Effect;
        const char* Without;
        const char* During;
    };
    const auto regeneration = [this](TPlayer& player) { return HealthGainedByAnUpdate(player); };
    const auto shot = [this](TPlayer& player) { return Shot(player); };
    const TBuffCase cases[] = {
        {0, "TRegenHealthBuff", regeneration, "+0.00", "+0.05"},
        {2, "TExplodeAmmoBuff", shot, "Bullet, ammo used", "Explosive, no ammo used"},
        {3, "TFireAmmoBuff", shot, "Bullet, ammo used", "Fire, no ammo used"},
        {4, "TFreezeAmmoBuff", shot, "Bullet, ammo used", "Freeze, no ammo used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BuffClass);
        auto player = OwnAvatarWithBoxAt(40, 40);
        player->_health = 50;
        player->ChangeWeapon("Uzi", 0);
        ASSERT_EQ(player->_activeWeapon ? player->_activeWeapon->Settings_Name : "", "Uzi");
        const auto pickUp = [&] {
            const auto snack = SnackBuff(c.Snack);
            ASSERT_EQ(TypeIdOf(*snack)->Name(), c.BuffClass);
            player->InvokeGiveBuff(snack);
            ApplyEvents();
        };
        // The player's update (which ends a buff whose time is over); whether a buff still runs.
        const auto updateAt = [&](int64_t time) {
            now_ = time;
            player->Update();
            return player->_buff != nullptr;
        };
        // The update, then the effect. Shots are far enough apart for the weapon to fire each.
        const auto at = [&](int64_t time) {
            updateAt(time);
            return c.Effect(*player);
        };

        const int64_t start = now_ + 1000;
        EXPECT_EQ(at(start - 500), c.Without) << "before the pick-up";
        now_ = start;
        ASSERT_NO_FATAL_FAILURE(pickUp());
        ASSERT_TRUE(player->_buff);
        EXPECT_EQ(TypeIdOf(*player->_buff)->Name(), c.BuffClass);
        const int64_t duration = player->_buff->Duration;
        ASSERT_GT(duration, 1000) << "a snack lasts seconds";
        EXPECT_EQ(at(start), c.During) << "at once";
        EXPECT_EQ(at(start + duration / 2), c.During);
        EXPECT_EQ(at(start + duration / 2 + 100), c.During) << "every update or shot, not once";
        EXPECT_EQ(at(start + duration - 100), c.During) << "to the end of its time";
        EXPECT_TRUE(updateAt(start + duration)) << "its last moment";
        EXPECT_EQ(at(start + duration + 1), c.Without) << "not a moment longer";
        EXPECT_FALSE(player->_buff);

        // A second pick-up while the first runs starts the time again from the second.
        const int64_t again = start + 2 * duration;
        now_ = again;
        ASSERT_NO_FATAL_FAILURE(pickUp());
        now_ = again + duration / 2;
        ASSERT_NO_FATAL_FAILURE(pickUp());
        EXPECT_EQ(at(again + duration / 2), c.During) << "the second pick-up runs";
        EXPECT_EQ(at(again + duration + 1), c.During) << "past the first pick-up's end";
        EXPECT_EQ(at(again + duration / 2 + duration - 100), c.During);
        EXPECT_TRUE(updateAt(again + duration / 2 + duration));
        EXPECT_EQ(at(again + duration / 2 + duration + 1), c.Without) << "the second's time is over";
        EXPECT_FALSE(player->_buff);
        EXPECT_EQ(player->_buffWeaponModifier, nullptr);
        EXPECT_EQ(player->_buffUnlimitedAmmo, 0);

        player->Dispose();
    }
}

}  // namespace
