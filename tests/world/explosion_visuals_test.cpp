// What explosions, burning shots and splatter leave on a client: explosion decals, the
// shockwave ripple, heat haze and splatter clouds.
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/effects/effect_pools.h"
#include "world/effects/effect_spawners.h"
#include "world/effects/particle_decal.h"
#include "world/objects/decal.h"
#include "world/weapons/explosion_visuals.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"
#include "world_test_support.h"

#include <cmath>

namespace {

// Results come in EntityList order, which is creation order, so an index tells which effect was
// spawned first. Classes derived from T are included.
template <class T>
std::vector<std::shared_ptr<T>> LiveOf()
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& entity : EntityList.ToVector())
        if (auto typed = std::dynamic_pointer_cast<T>(entity)) found.push_back(typed);
    return found;
}

std::shared_ptr<TImage> AnimatedImage(const std::string& animation)
{
    auto image = std::make_shared<TImage>();
    image->Width = image->Height = 16;
    image->FrameCount = 4;
    // Four frames of 50 ms, played once, so it finishes after about 200 ms. The name matters: the
    // tests check which animation an effect picked as its decal's default.
    image->AddAnimation(TAnimation::Create(animation, 0, 3, 50, ANIMATION_ONCE));
    return image;
}

class ExplosionVisualsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Positions, delays and the heat haze are random; a fixed seed makes every run draw the
        // same numbers.
        SeedRnd(7);
        weapon = std::make_shared<TWeapon>();
        weapon->Settings_Damage_Type = "Explosive";
        // Two separate images, so a decal's Image pointer tells a large explosion from a secondary
        // one.
        weapon->Explosion_Image_Large = AnimatedImage("explode");
        weapon->Explosion_Image_Small = AnimatedImage("explode");
        weapon->Explosion_Radius_Max = 40;
        weapon->Explosion_Small_Delay_Min = 100;
        weapon->Explosion_Small_Delay_Max = 300;
        weapon->Explosion_Shockwave_Scale = 1.5f;
        projectile = NewEntity<TProjectile>();
        projectile->_weapon = weapon;
        projectile->X = 100;
        projectile->Y = 80;
        projectile->BoundingBoxWidth = 10;
        projectile->BoundingBoxHeight = 6;
        projectile->LayerIndex = 2;
        // The number of secondary explosions; with the large one this gives the four decals
        // counted below.
        projectile->_smallSpawnCount = 3;
    }

    std::shared_ptr<TWeapon> weapon;
    std::shared_ptr<TProjectile> projectile;
};

TEST_F(ExplosionVisualsTest, AnExplosionLeavesALargeAndSecondaryDecalsAndARipple)
{
    projectile->Explode();
    EXPECT_EQ(projectile->_exploding, 1);
    // The projectile is only hidden here, not yet disposed; its decals take over the picture.
    EXPECT_EQ(projectile->Visible, 0);

    const auto decals = LiveOf<TDecal>();
    ASSERT_EQ(decals.size(), 4u);
    // The large decal is created before the secondary ones and so comes first.
    const auto& large = decals[0];
    EXPECT_EQ(large->Image, weapon->Explosion_Image_Large);
    EXPECT_FLOAT_EQ(large->X, 100);
    EXPECT_FLOAT_EQ(large->Y, 80);
    // One above the projectile's layer 2. The ripple further down stays on layer 2.
    EXPECT_EQ(large->LayerIndex, 3);
    EXPECT_EQ(large->CenterImage, 0);
    EXPECT_EQ(large->_destroyOnAnimationEnd, 1);
    EXPECT_EQ(large->_smokePuffWeapon, weapon);
    ASSERT_NE(large->_defaultAnimation, nullptr);
    EXPECT_EQ(large->_defaultAnimation->Name, "explode");
    EXPECT_EQ(large->_delay, -1) << "at once";
    for (std::size_t i = 1; i < decals.size(); ++i) {
        const auto& small = decals[i];
        EXPECT_EQ(small->Image, weapon->Explosion_Image_Small);
        // The extra 0.01 allows for float rounding at the full radius of 40.
        EXPECT_LE(std::hypot(small->X - 100, small->Y - 80), 40.01f) << "within the blast radius";
        EXPECT_GE(small->_delay, 100);
        EXPECT_LE(small->_delay, 300);
        EXPECT_EQ(small->LayerIndex, 3);
        // Secondary explosions are silent.
        EXPECT_EQ(small->_playSound, nullptr);
    }

    const auto ripples = LiveOf<TParticleDecal>();
    ASSERT_EQ(ripples.size(), 2u);
    // The bounding box starts at (100, 80) and measures 10x6, so its centre is (105, 83). The
    // large decal sits at the projectile's own position instead.
    EXPECT_FLOAT_EQ(ripples[0]->X, 105) << "the bounding box's centre";
    EXPECT_FLOAT_EQ(ripples[0]->Y, 83);
    EXPECT_EQ(ripples[0]->LayerIndex, 2);
    // The weapon's shockwave scale multiplies the final size: 2 * 2 * 1.5 = 6.
    EXPECT_FLOAT_EQ(ripples[1]->EndScale, 2.0f * 2 * 1.5f);
}

TEST_F(ExplosionVisualsTest, AServerShowsNoExplosion)
{
    WorldServices().ServerFlag = 1;
    projectile->Explode();
    // The state still changes on a server; only the visible entities are left out.
    EXPECT_EQ(projectile->_exploding, 1);
    EXPECT_TRUE(LiveOf<TDecal>().empty());
    EXPECT_TRUE(LiveOf<TParticleDecal>().empty());
}

TEST_F(ExplosionVisualsTest, TheExplosionDecalEndsWithItsAnimation)
{
    int64_t now = 1000;
    // The lambda refers to a local variable, so the clock must be reset before the test returns.
    SetClockSource([&now] { return now; });
    // Built again so that its animation is created under the test's clock, not the one in force
    // during SetUp.
    weapon->Explosion_Image_Large = AnimatedImage("explode");
    projectile->_smallSpawnCount = 0;
    projectile->Explode();
    auto large = LiveOf<TDecal>().at(0);
    // 20 steps of 60 ms make 1200 ms, far more than the animation's 200. The limit only keeps a
    // decal that does not end from looping forever.
    for (int step = 0; step < 20 && !large->Disposed; ++step) {
        now += 60;
        large->Update();
    }
    EXPECT_EQ(large->Disposed, 1);
    SetClockSource(nullptr);
}

TEST_F(ExplosionVisualsTest, OnlyMovingBurningShotsShimmer)
{
    struct Case {
        const char* damageType;
        bool moved;
        bool shimmers;
    };
    // Both conditions are needed: the fire shot at rest and the moving bullet each fail one of
    // them.
    const Case cases[] = {{"Fire", true, true}, {"fire", false, false}, {"Bullet", true, false}};
    for (const Case& c : cases) {
        // Clears the shimmers of the previous case. The projectile is disposed as well, but the
        // fixture's reference keeps it usable as a source of position, scale and layer.
        DisposeAllEntities();
        weapon->Settings_Damage_Type = c.damageType;
        projectile->ScaleX = projectile->ScaleY = 0.5f;
        // About one update in 41 shimmers.
        for (int i = 0; i < 1000; ++i) SpawnFireHeatHaze(*projectile, c.moved);
        const auto shimmers = LiveOf<TParticleDecal>();
        EXPECT_EQ(!shimmers.empty(), c.shimmers) << c.damageType << (c.moved ? " moving" : " resting");
        if (!shimmers.empty()) {
            // About 1000 / 41, or 24, are expected. The bound of 100 catches a shimmer on every
            // update without depending on the exact draw.
            EXPECT_LT(shimmers.size(), 100u);
            EXPECT_GE(shimmers[0]->StartScale, 0.7f) << "grown from the shot's scale";
            EXPECT_EQ(shimmers[0]->LayerIndex, 2);
        }
    }
}

TEST_F(ExplosionVisualsTest, SplatterCloudsAreOneShotDecalsOverEverything)
{
    EXPECT_EQ(CreateSplatterCloud(10, 20, 8, 8, 1, 3, nullptr), 0);
    EXPECT_TRUE(LiveOf<TDecal>().empty()) << "nothing without an image";

    auto image = AnimatedImage("main");
    // The arguments read as position (10, 20), an area of 8x8, layer 1 and three clouds. Each
    // cloud lands at random within x 10 to 18 and y 20 to 28, one layer higher.
    CreateSplatterCloud(10, 20, 8, 8, 1, 3, image);
    const auto splatters = LiveOf<TDecal>();
    ASSERT_EQ(splatters.size(), 3u);
    for (const auto& splatter : splatters) {
        EXPECT_GE(splatter->X, 10);
        EXPECT_LE(splatter->X, 18);
        EXPECT_GE(splatter->Y, 20);
        EXPECT_LE(splatter->Y, 28);
        EXPECT_EQ(splatter->LayerIndex, 2);
        // A bias this large outweighs any ordinary Y position when entities are sorted by depth.
        EXPECT_FLOAT_EQ(splatter->DepthBias, 999999.0f);
        EXPECT_EQ(splatter->_destroyOnAnimationEnd, 1);
        ASSERT_NE(splatter->_defaultAnimation, nullptr);
        EXPECT_EQ(splatter->_defaultAnimation->Name, "main");
        // Equal channels give a grey tint of random brightness, at least 127.
        EXPECT_EQ(splatter->Red, splatter->Green);
        EXPECT_GE(splatter->Red, 127);
    }
}

}  // namespace
