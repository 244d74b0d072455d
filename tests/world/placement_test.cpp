/*
 * Checks how a weapon in "Placeable" mode finds a wall and puts an object on it. The fixture
 * replaces the global placement callbacks with lambdas that fake the wall and record what the
 * weapon asks for, and the tests drive CanPlace and SpawnProjectile against them. Since those
 * services are global, they are reset before and after each test.
 */
#include "weapon_test_support.h"
#include "platform/random.h"
#include "world/entity_lists.h"
#include "world/weapons/placement_services.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

namespace {

class PlacementTest : public ::testing::Test {
protected:
    TFakeImageLoader images_;
    void SetUp() override
    {
        SeedRnd(5);
        WorldServices() = TWorldServices{};
        PlacementServices() = TPlacementServices{};
        PlacementServices().CreatePlaceable = [this](const TPlaceableSetup& setup) {
            lastSetup_ = setup;
            return std::static_pointer_cast<TEntity>(NewEntity<TEntity>());
        };
        // A wall along y >= 110.
        PlacementServices().PlaceableIsColliding = [](TEntity&, float, float y) { return y >= 110 ? 1 : 0; };
        PlacementServices().DeployPlaceable = [this](TEntity& placeable) { deployed_ = &placeable; };
        charge_ = std::make_shared<TWeapon>();
        charge_->Settings_Bullet_Mode = "Placeable";
        charge_->Projectile_Damage_Min = charge_->Projectile_Damage_Max = 50;
        charge_->Placeable_Place_Offset_Y[0] = 2;
    }
    void TearDown() override
    {
        // Entities go first, then the globals are cleared, because the placement lambdas capture
        // this fixture and must not outlive it.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        WorldServices() = TWorldServices{};
        PlacementServices() = TPlacementServices{};
    }

    int Fire(float y, float angle)
    {
        return charge_->SpawnProjectile(100, y, 0, angle, 3, nullptr, 1, -1, -1, -1, -1, 2, nullptr);
    }

    std::shared_ptr<TWeapon> charge_;
    TPlaceableSetup lastSetup_;
    // Not owned. Stays null until DeployPlaceable is called, which is how a test tells a probe
    // from a real placement.
    TEntity* deployed_ = nullptr;
};

TEST_F(PlacementTest, NoWallWithinTheRadiusPlacesNothing)
{
    EXPECT_EQ(Fire(90, 0), 0);
    EXPECT_EQ(EntityList.Count(), 0u);
    EXPECT_EQ(charge_->CanPlace(100, 90, 3, 0, 0, 1), 0);
    EXPECT_EQ(EntityList.Count(), 0u);
}

TEST_F(PlacementTest, ClientProbesAndServerPlacesAtTheWall)
{
    EXPECT_EQ(charge_->CanPlace(100, 105, 3, 0, 0, 1), 1);
    // With ServerFlag unset the shot still reports 1, but the probe leaves no entity behind and
    // deploys nothing.
    EXPECT_EQ(Fire(105, 0), 1);
    EXPECT_EQ(EntityList.Count(), 0u);
    EXPECT_EQ(deployed_, nullptr);

    WorldServices().ServerFlag = 1;
    EXPECT_EQ(Fire(105, 0), 1);
    ASSERT_NE(deployed_, nullptr);
    EXPECT_FLOAT_EQ(deployed_->Y, 110.0f + 2.0f);
    // Firing angle 0 points south, which the straight-direction rule maps to index 0.
    EXPECT_EQ(lastSetup_.Direction, 0);
    // Both damage limits are 50, so the roll is fixed; Fire passes 2 as its second last argument,
    // giving 50 * 2 = 100.
    EXPECT_FLOAT_EQ(lastSetup_.Damage, 100.0f);
}

TEST_F(PlacementTest, WithoutTheGameplayLayerNothingIsPlaced)
{
    PlacementServices() = TPlacementServices{};
    EXPECT_EQ(Fire(105, 0), 0);
    charge_->Settings_Bullet_Mode = "turret";
    EXPECT_EQ(Fire(105, 0), 0);
    EXPECT_EQ(charge_->CanPlace(100, 105, 3, 0, 0, 1), 0);
}

}  // namespace
