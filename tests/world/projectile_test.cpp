/*
 * Exercises projectiles from the shot that creates them to the hit, bounce, ricochet or explosion
 * that ends them. Some tests fire a weapon through SpawnProjectile and inspect what appears in
 * EntityList; others build a bare bullet and step it with Update, so that its path can be worked
 * out by hand. Walls, players and outside control come from callbacks in global service objects,
 * and time comes from a clock the fixture holds still unless a test moves it. The fixture resets
 * the world and projectile services around each test, as their lambdas may capture test state.
 */
#include "weapon_test_support.h"
#include "engine/graphics/animation.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/effects/effect_pools.h"
#include "world/effects/effect_services.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile.h"
#include "world/weapons/projectile_services.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

class TTarget : public TEntity {
public:
    int Hits = 0;
    int ExplosionHits = 0;
    int OutsideControl = 0;
    bool Player = false;
    void HitByProjectile(const std::shared_ptr<TProjectile>&, float, float) override { ++Hits; }
    void HitByExplosionDamage(float, float, const std::shared_ptr<TWeapon>&) override { ++ExplosionHits; }
};

std::shared_ptr<TTarget> Target(float x, float y, bool player = false)
{
    auto target = NewEntity<TTarget>();
    target->X = x, target->Y = y;
    target->BoundingBoxWidth = target->BoundingBoxHeight = 8;
    target->InProjectileTargetList = 1;
    target->Player = player;
    // The list entry and the InProjectileTargetList flag are set together by hand. The list is
    // separate from EntityList, so TearDown has to clear it as well.
    HitTargetList.AddLast(target);
    return target;
}

float TravelAngle(const TProjectile& projectile)
{
    // Turns a direction vector into the firing angle convention: 0 is +y (south), 90 is -x, 180 is
    // -y. A bullet flying east, (1, 0), gives atan2(-1, 0) = -90, which wraps to 270.
    float degrees = std::atan2(-projectile._vectorX, projectile._vectorY) * 180.0f / std::numbers::pi_v<float>;
    return degrees < 0 ? degrees + 360 : degrees;
}

std::vector<std::shared_ptr<TProjectile>> Projectiles()
{
    std::vector<std::shared_ptr<TProjectile>> found;
    // Keeps the order of EntityList, which the fan test relies on when it matches projectiles to
    // expected angles by index.
    for (const auto& entity : EntityList.ToVector())
        if (auto projectile = std::dynamic_pointer_cast<TProjectile>(entity)) found.push_back(projectile);
    return found;
}

class ProjectileTest : public ::testing::Test {
protected:
    TFakeImageLoader images_;
    void SetUp() override
    {
        SeedRnd(7);
        // The clock reads now_ at each call, so a test moves time by changing that field. TearDown
        // must detach it, since the lambda points into this fixture.
        SetClockSource([this] { return now_; });
        WorldServices() = TWorldServices{};
        WorldServices().IsPlayer = [](const TEntity& e) {
            auto target = dynamic_cast<const TTarget*>(&e);
            return target && target->Player;
        };
        // Also puts Delta back to its default, so a test that changes the frame length does not
        // affect the next one.
        ProjectileServices() = TProjectileServices{};
        ProjectileServices().SetUnderOutsideControl = [](TEntity& e, int value) {
            if (auto target = dynamic_cast<TTarget*>(&e)) target->OutsideControl = value;
        };
        EffectServices() = TEffectServices{};
    }
    void TearDown() override
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        HitTargetList.Clear();
        SetClockSource(nullptr);
        WorldServices() = TWorldServices{};
        ProjectileServices() = TProjectileServices{};
    }

    static std::shared_ptr<TWeapon> Gun()
    {
        auto weapon = std::make_shared<TWeapon>();
        weapon->Settings_Bullet_Mode = "Projectile";
        // Equal minimum and maximum values take the randomness out of count, speed and damage;
        // tests widen or replace just what they study.
        weapon->Projectile_Spawn_Min = weapon->Projectile_Spawn_Max = 1;
        weapon->Projectile_Speed_Min = weapon->Projectile_Speed_Max = 4;
        weapon->Projectile_Damage_Min = weapon->Projectile_Damage_Max = 10;
        return weapon;
    }

    static int Fire(const std::shared_ptr<TWeapon>& weapon, float angle, int client = 1)
    {
        return weapon->SpawnProjectile(100, 100, 0, angle, 0, nullptr, client, -1, -1, -1, -1, 1, nullptr);
    }

    // A bare projectile flying east from (x, y).
    static std::shared_ptr<TProjectile> Bullet(float x, float y, const std::shared_ptr<TWeapon>& weapon)
    {
        // Sets the fields directly instead of going through SpawnProjectile, so no spread or start
        // offset applies. With a Delta of 1 it moves 4 units per update: x 10, 14, 18 and so on.
        auto projectile = NewEntity<TProjectile>();
        projectile->X = x, projectile->Y = y;
        projectile->_vectorX = 1, projectile->_vectorY = 0;
        projectile->_velocity = 4;
        projectile->_damage = 10;
        projectile->_weapon = weapon;
        projectile->_clientID = 1;
        return projectile;
    }

    int64_t now_ = 50000;
};

TEST_F(ProjectileTest, SpreadIncrementFansProjectilesEvenly)
{
    auto weapon = Gun();
    weapon->Projectile_Spawn_Min = weapon->Projectile_Spawn_Max = 5;
    weapon->Projectile_Spread = 40;
    weapon->Projectile_Spread_Increment = 10;
    EXPECT_EQ(Fire(weapon, 180), 1);
    const auto fired = Projectiles();
    ASSERT_EQ(fired.size(), 5u);
    // The fan is centred on the firing angle: half of the 40 degree spread is 20, so it starts at
    // 180 - 20 = 160 and climbs by 10.
    const float expected[] = {160, 170, 180, 190, 200};
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_NEAR(TravelAngle(*fired[i]), expected[i], 0.01f) << i;
        EXPECT_NEAR(fired[i]->Angle, expected[i], 0.01f) << i;
    }
}

TEST_F(ProjectileTest, WithoutIncrementProjectilesScatterWithinTheCone)
{
    auto weapon = Gun();
    weapon->Projectile_Spawn_Min = weapon->Projectile_Spawn_Max = 5;
    weapon->Projectile_Spread = 40;
    // 20 shots of 5 give 100 samples, enough to test the edges of the cone as well as its limits.
    for (int shot = 0; shot < 20; ++shot) Fire(weapon, 180);
    const auto fired = Projectiles();
    ASSERT_EQ(fired.size(), 100u);
    float lowest = 360, highest = 0;
    for (const auto& projectile : fired) {
        lowest = std::min(lowest, TravelAngle(*projectile));
        highest = std::max(highest, TravelAngle(*projectile));
    }
    EXPECT_GE(lowest, 160.0f);
    EXPECT_LE(highest, 200.0f);
    // Staying within 160 to 200 would also hold if all shots flew straight. These two checks
    // require samples in the outer 5 degrees on each side.
    EXPECT_LT(lowest, 165.0f);
    EXPECT_GT(highest, 195.0f);
}

TEST_F(ProjectileTest, SpawnCountRange)
{
    auto weapon = Gun();
    weapon->Projectile_Spawn_Min = 0;
    weapon->Projectile_Spawn_Max = 0;
    // A count of zero is still a successful shot: the return value is 1 although no projectile
    // exists.
    EXPECT_EQ(Fire(weapon, 180), 1);
    EXPECT_TRUE(Projectiles().empty());
}

TEST_F(ProjectileTest, StartOffsetAndVisibility)
{
    struct Case {
        int noOffset;
        float startY;
        float invisible;
    };
    // Fired from y 100 towards -y. With the offset on, the projectile starts 30 units behind that
    // point, at y 130, and stays hidden for the first 20 units of travel.
    for (const Case& c : {Case{1, 100.0f, 0.0f}, Case{0, 130.0f, 20.0f}}) {
        auto weapon = Gun();
        weapon->Settings_No_Offset = c.noOffset;
        Fire(weapon, 180);
        const auto fired = Projectiles();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_NEAR(fired[0]->X, 100.0f, 0.001f);
        EXPECT_NEAR(fired[0]->Y, c.startY, 0.001f);
        EXPECT_FLOAT_EQ(fired[0]->_travelDistanceBeforeVisible, c.invisible);
        // Removes this case's projectile, or the next case would find two and fail its size check.
        fired[0]->Dispose();
    }
}

TEST_F(ProjectileTest, ServerProcessMakesNoProjectileAndNoSmoke)
{
    WorldServices().ServerFlag = 1;
    auto weapon = Gun();
    // Smoke is configured on purpose, so that an empty EntityList shows the server flag
    // suppressing it and not a lack of settings.
    weapon->Muzzle_Smoke_Spawn_Min = weapon->Muzzle_Smoke_Spawn_Max = 3;
    weapon->Muzzle_Smoke_Duration_Min = weapon->Muzzle_Smoke_Duration_Max = 100;
    EXPECT_EQ(Fire(weapon, 180), 1);
    EXPECT_EQ(EntityList.Count(), 0u);
}

TEST_F(ProjectileTest, BounceHeightsShrinkUntilBelowTheMinimum)
{
    auto projectile = Bullet(10, 10, Gun());
    // No horizontal travel, so the updates change just the height.
    projectile->_velocity = 0;
    projectile->_useBouncing = 1;
    projectile->Bouncing = 1;
    projectile->Height = projectile->StartHeight = 16;
    std::vector<float> landings;
    for (int i = 0; i < 2000 && projectile->Bouncing; ++i) {
        const int before = projectile->BounceCount;
        projectile->Update();
        // StartHeight already holds the height of the next bounce when BounceCount changes. Each
        // is 0.9 of the last: 16, 14.4, 12.96.
        if (projectile->BounceCount != before) landings.push_back(projectile->StartHeight);
    }
    ASSERT_GE(landings.size(), 3u);
    EXPECT_NEAR(landings[0], 14.4f, 0.001f);
    EXPECT_NEAR(landings[1], 12.96f, 0.001f);
    // The bounce that first falls below the minimum is still counted, and then bouncing stops. So
    // the last landing is below the limit and the one before it is not.
    EXPECT_LT(landings.back(), TProjectile::BOUNCE_MINIMUM);
    EXPECT_GE(landings[landings.size() - 2], TProjectile::BOUNCE_MINIMUM);
    EXPECT_EQ(projectile->Bouncing, 0);
}

TEST_F(ProjectileTest, PenetrationHitsEachTargetOnceAndEndsOnTheLast)
{
    std::vector<std::shared_ptr<TEntity>> reported;
    ProjectileServices().OnBulletPenetration = [&](const auto&, const auto&, const auto& list) { reported = list; };
    const auto a = Target(20, 6), b = Target(40, 6), c = Target(60, 6), d = Target(80, 6);
    auto projectile = Bullet(10, 10, Gun());
    projectile->_penetrationMax = 3;
    // At 4 units per update the bullet spends more than one update crossing an 8 unit wide target,
    // so a count of 1 shows that it remembers whom it has hit. 40 updates would carry it to x 170,
    // well past d, so d is spared because the third hit ended the flight.
    for (int i = 0; i < 40 && !projectile->Disposed; ++i) projectile->Update();
    EXPECT_TRUE(projectile->Disposed);
    EXPECT_EQ(a->Hits, 1);
    EXPECT_EQ(b->Hits, 1);
    EXPECT_EQ(c->Hits, 1);
    EXPECT_EQ(d->Hits, 0);
    EXPECT_EQ(reported.size(), 3u);
}

// A slow machine's frame moves a bullet up to eight updates' travel at once, further than an
// actor or a wall is wide: it still meets what lies in its way, as a fast machine's would.
TEST_F(ProjectileTest, ALongFrameStillHitsWhatLiesInTheBulletsWay)
{
    for (const float delta : {1.0f, 2.5f, 8.0f}) {
        SCOPED_TRACE(delta);
        ProjectileServices().Delta = delta;
        // Clears the wall left by the previous pass, which would otherwise stand in this pass's
        // actor check.
        ProjectileServices().BlockerAt = nullptr;
        // An actor just past the muzzle, well inside one long frame's travel.
        const auto actor = Target(16, 6);
        auto bullet = Bullet(10, 10, Gun());
        // With a Delta of 8 a single update covers 8 * 8 = 64 units, while the actor is 8 wide.
        // Testing just the end position would jump over it.
        bullet->_velocity = 8;
        for (int i = 0; i < 20 && !bullet->Disposed && actor->Hits == 0; ++i) bullet->Update();
        EXPECT_EQ(actor->Hits, 1);
        actor->Dispose();
        bullet->Dispose();

        // A wall as thick as one update's travel across its way.
        ProjectileServices().BlockerAt = [](const TProjectile&, float x, float) -> std::optional<TProjectileBlocker> {
            if (x >= 30 && x < 38) return TProjectileBlocker{};
            return std::nullopt;
        };
        bullet = Bullet(10, 10, Gun());
        bullet->_velocity = 8;
        bullet->_damage = 0;
        bullet->_destroyOnCollision = 1;
        for (int i = 0; i < 20 && !bullet->Disposed; ++i) bullet->Update();
        EXPECT_TRUE(bullet->Disposed);
        // For a Delta of 1 the bullet is tested at 18, 26 and 34, and 34 lies inside the wall from
        // 30 to 38.
        EXPECT_LT(bullet->X, 38) << "stopped at the wall, not beyond it";
        bullet->Dispose();
    }
}

// A long frame is cut into steps of at most one update's travel, each tested against the map
// where it ends: a part of an update counts as a whole step (1.9 updates are two steps).
TEST_F(ProjectileTest, ALongFrameIsTestedAtTheEndOfEachStepOfAtMostOneUpdate)
{
    // For a delta of 2.4 the travel is 2.4 * 8 = 19.2, cut into three equal steps of 6.4: 16.4,
    // 22.8, 29.2. The steps share the travel evenly; there is no short remainder at the end.
    const struct {
        float delta;
        std::vector<float> testedAt;  // x of each test against the map, velocity 8 from x 10
    } cases[] = {
        {0.5f, {14}},
        {1.0f, {18}},
        {1.9f, {17.6f, 25.2f}},
        {2.0f, {18, 26}},
        {2.4f, {16.4f, 22.8f, 29.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        ProjectileServices().Delta = c.delta;
        std::vector<float> testedAt;
        // Records each tested x and reports free ground, so the bullet runs its full frame. The
        // lambda refers to this pass's testedAt, so it has to be installed anew in each pass.
        ProjectileServices().BlockerAt = [&](const TProjectile&, float x, float) -> std::optional<TProjectileBlocker> {
            testedAt.push_back(x);
            return std::nullopt;
        };
        auto bullet = Bullet(10, 10, Gun());
        bullet->_velocity = 8;
        bullet->_damage = 0;
        bullet->_destroyOnCollision = 1;
        bullet->Update();
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // same step.
        ASSERT_EQ(testedAt.size(), c.testedAt.size());
        for (std::size_t i = 0; i < testedAt.size(); ++i) EXPECT_NEAR(testedAt[i], c.testedAt[i], 0.001f) << "step " << i;
        bullet->Dispose();
    }
}

TEST_F(ProjectileTest, FriendlyFireRuleForPlayers)
{
    struct Case {
        int client;
        int friendlyFire;
        int hits;
    };
    // For client 1 the friendly fire setting decides whether a player is hit. Clients 4 and 255
    // hit players even with it off.
    for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{4, 0, 1}, Case{255, 0, 1}}) {
        WorldServices().FriendlyFire = c.friendlyFire;
        const auto player = Target(20, 6, true);
        auto projectile = Bullet(10, 10, Gun());
        projectile->_clientID = c.client;
        for (int i = 0; i < 10 && !projectile->Disposed; ++i) projectile->Update();
        EXPECT_EQ(player->Hits, c.hits) << "client " << c.client << " friendly fire " << c.friendlyFire;
        // The next case puts its player at the same spot, so the old one and its bullet are
        // removed first.
        player->Dispose();
        projectile->Dispose();
    }
}

TEST_F(ProjectileTest, RicochetsUntilTheLimitThenPlaysTheFinish)
{
    // Walls at x >= 100 and x <= 0.
    ProjectileServices().BlockerAt = [](const TProjectile&, float x, float) -> std::optional<TProjectileBlocker> {
        if (x >= 100 || x <= 0) return TProjectileBlocker{nullptr, x, 0};
        return std::nullopt;
    };
    // Works on a copy, then leaves "finish" as its sole animation.
    auto image = std::make_shared<TImage>(*FakeImage("bullet.png"));
    image->_animationList.clear();
    image->AddAnimation(TAnimation::Create("finish", 0, 0, 1000, ANIMATION_ONCE));
    auto projectile = Bullet(50, 10, Gun());
    projectile->Image = image;
    projectile->_destroyOnCollision = 1;
    projectile->_animByDirection = 1;
    projectile->_damage = 0;
    projectile->_maxRicochet = 2;
    projectile->_ricochetChance = 0;
    // Called after Image and the flags are in place, so that it sees the finished setup.
    projectile->Initialize();

    std::vector<float> turns;
    float lastVector = projectile->_vectorX;
    // Watches the animation because the end of the flight does not dispose of the bullet at once.
    // If both pointers were null the loop would not run, and the ricochet count below would fail.
    for (int i = 0; i < 200 && projectile->_animation != projectile->_finishAnimation; ++i) {
        projectile->Update();
        // A change of _vectorX marks a turn. From x 50 the bullet turns near 100, then near 0, and
        // its third wall contact, near 100 again, starts the finish animation.
        if (projectile->_vectorX != lastVector) turns.push_back(projectile->X), lastVector = projectile->_vectorX;
    }
    EXPECT_EQ(projectile->_ricochetCount, 2);
    EXPECT_EQ(turns.size(), 2u);
    EXPECT_EQ(projectile->_animation, projectile->_finishAnimation);
    EXPECT_FALSE(projectile->Disposed);
}

TEST_F(ProjectileTest, SteppingBackOutOfAWallIsBounded)
{
    // Blocked everywhere, so backing out of the wall can find no free spot.
    ProjectileServices().BlockerAt = [](const TProjectile&, float, float) -> std::optional<TProjectileBlocker> {
        return TProjectileBlocker{};
    };
    auto image = std::make_shared<TImage>(*FakeImage("bullet.png"));
    image->AddAnimation(TAnimation::Create("finish", 0, 0, 1000, ANIMATION_ONCE));
    auto projectile = Bullet(50, 10, Gun());
    projectile->Image = image;
    projectile->_destroyOnCollision = 1;
    // Bullet already set _vectorY to 0, so the direction is now zero and stepping back goes
    // nowhere. Update has to give up after a limited number of tries and still start the finish
    // animation.
    projectile->_vectorX = 0;
    projectile->Initialize();
    projectile->Update();
    EXPECT_EQ(projectile->_animation, projectile->_finishAnimation);
}

TEST_F(ProjectileTest, BouncesReflectFromTheReferencePointAndRestartTheFuse)
{
    // A wall tile whose reference point lies level with the projectile: the bounce turns X.
    ProjectileServices().BlockerAt = [](const TProjectile&, float x, float) -> std::optional<TProjectileBlocker> {
        // From x 80 at 4 units per update, the fourth update reaches 96 and meets the wall.
        if (x >= 96) return TProjectileBlocker{nullptr, 96, 10};
        return std::nullopt;
    };
    auto weapon = Gun();
    weapon->Settings_Damage_Type = "Explosive";
    auto projectile = Bullet(80, 10, weapon);
    projectile->_damage = 0;
    projectile->_bounceOnCollision = 1;
    // Longer than the 10 * 100 the loop can add to the clock, so the fuse cannot run out before
    // the bounce.
    projectile->_fuseDelay = 2000;
    for (int i = 0; i < 10 && projectile->_vectorX > 0; ++i) {
        now_ += 100;
        projectile->Update();
    }
    EXPECT_LT(projectile->_vectorX, 0.0f);
    // The loop ends on the update that turned the bullet, so now_ is still the time of the bounce
    // and the restarted fuse must equal it.
    EXPECT_EQ(projectile->_fuseTimer, now_);
}

TEST_F(ProjectileTest, CarriedVictimIsReleasedWhenTheProjectileEnds)
{
    const auto victim = Target(20, 6);
    auto projectile = Bullet(10, 10, Gun());
    projectile->_pushVictimBack = 1;
    projectile->_pushVictimBackSpeed = 1;
    projectile->_pushVictimBackMaxDuration = 100000;
    // Leaves penetrations to spare, so the bullet outlives its first hit and can carry the victim.
    projectile->_penetrationMax = 5;
    for (int i = 0; i < 5; ++i) projectile->Update();
    ASSERT_EQ(projectile->_victim, victim);
    EXPECT_EQ(victim->OutsideControl, 1);
    // Ends the bullet while it still holds the victim, long before the push duration is up.
    // Without a release on this path the actor would stay under outside control for good.
    projectile->_disposeOfThisFrame = 1;
    projectile->Update();
    EXPECT_TRUE(projectile->Disposed);
    EXPECT_EQ(victim->OutsideControl, 0);
}

TEST_F(ProjectileTest, ExplosiveDirectHitExplodesAndDamagesTwice)
{
    auto weapon = Gun();
    weapon->Settings_Damage_Type = "explosive";
    weapon->Explosion_Radius_Max = 16;
    const auto target = Target(20, 6);
    auto projectile = Bullet(10, 10, weapon);
    // Stops on the update that hits. By then the target has taken explosion damage once, from the
    // direct hit, and the bullet is marked as exploding but still exists.
    for (int i = 0; i < 5 && !projectile->_exploding; ++i) projectile->Update();
    EXPECT_EQ(target->ExplosionHits, 1);
    EXPECT_EQ(projectile->_exploding, 1);
    now_ += 1;
    // This update carries out the blast itself: the target, within the radius of 16, is damaged a
    // second time and the projectile is disposed of.
    projectile->Update();
    EXPECT_EQ(target->ExplosionHits, 2);
    EXPECT_TRUE(projectile->Disposed);
}

}  // namespace
