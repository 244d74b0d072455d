/*
 * Checks whom a weapon's area damage strikes when shots follow one another. Each test puts targets
 * into the global HitTargetList, sets inside_ to those the faked area query shall return, and
 * fires through SpawnProjectile; TStruck counts the hits it receives. The weapon object is kept
 * between shots, and so is what it remembers of the previous one. World and projectile services
 * are global and are reset before and after each test.
 */
#include "weapon_test_support.h"
#include "platform/random.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile_services.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class TStruck : public TEntity {
public:
    int Strikes = 0;
    bool Player = false;
    void HitByAOE(const std::shared_ptr<TWeapon>&, float, float) override { ++Strikes; }
};

class AreaStrikeTest : public ::testing::Test {
protected:
    TFakeImageLoader images_;
    void SetUp() override
    {
        SeedRnd(3);
        WorldServices() = TWorldServices{};
        WorldServices().IsPlayer = [](const TEntity& e) {
            auto struck = dynamic_cast<const TStruck*>(&e);
            return struck && struck->Player;
        };
        ProjectileServices() = TProjectileServices{};
        // Ignores the area asked for and returns whatever inside_ holds at the time of the shot,
        // so tests move targets in and out without positions.
        ProjectileServices().EntitiesInArea = [this](float, float, int, int, float, int) { return inside_; };
        weapon_ = std::make_shared<TWeapon>();
        weapon_->Settings_Use_Aoe = 1;
        weapon_->Settings_Aoe_Width = weapon_->Settings_Aoe_Height = 16;
        weapon_->Settings_Aoe_Damage = 5;
    }
    void TearDown() override
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        HitTargetList.Clear();
        WorldServices() = TWorldServices{};
        ProjectileServices() = TProjectileServices{};
    }

    std::shared_ptr<TStruck> Target(bool player = false)
    {
        auto target = NewEntity<TStruck>();
        target->Player = player;
        HitTargetList.AddLast(target);
        return target;
    }

    void Shoot(const std::shared_ptr<TEntity>& firer = nullptr)
    {
        weapon_->SpawnProjectile(0, 0, 0, 180, 0, firer, 1, -1, -1, -1, -1, 1, nullptr);
    }

    std::shared_ptr<TWeapon> weapon_;
    std::vector<Ref<TEntity>> inside_;
};

TEST_F(AreaStrikeTest, TargetStayingInsideIsStruckOnEnteringOnly)
{
    const auto zombie = Target();
    const auto bystander = Target();
    inside_ = {zombie};
    Shoot();
    EXPECT_EQ(weapon_->_aoeHitEnemy, 1);
    Shoot();
    EXPECT_EQ(zombie->Strikes, 1);
    EXPECT_EQ(weapon_->_aoeHitEnemy, 0);

    // A shot that finds only the bystander makes the zombie count as having left, so its return is
    // a new entry: strikes 1, then 2.
    inside_ = {bystander};
    Shoot();
    inside_ = {zombie};
    Shoot();
    EXPECT_EQ(zombie->Strikes, 2);
    EXPECT_EQ(bystander->Strikes, 1);
}

TEST_F(AreaStrikeTest, FriendlyFireDecidesWhetherPlayersStrikePlayers)
{
    for (int friendlyFire : {0, 1}) {
        WorldServices().FriendlyFire = friendlyFire;
        const auto shooter = Target(true);
        const auto other = Target(true);
        inside_ = {shooter, other};
        Shoot(shooter);
        EXPECT_EQ(other->Strikes, friendlyFire) << friendlyFire;
        EXPECT_EQ(shooter->Strikes, 0);
        shooter->Dispose();
        other->Dispose();
        // The targets of the first round must not remain in the list for the second.
        HitTargetList.Clear();
    }
}

}  // namespace
