/*
 * Checks how many short-lived effects may exist at once, and how single ones move, fade and end.
 * Spawners and Create calls put effects into global lists, where going over a limit disposes older
 * entries. Nothing runs by itself: a test moves the fake clock or repeats the call, then runs
 * Update by hand. The lists, the clock source, the random seed and EffectServices are shared by
 * the process, so the fixture sets them up and clears them around each test.
 */
#include "weapon_test_support.h"
#include "engine/graphics/animation.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/effects/effect_pools.h"
#include "world/effects/effect_services.h"
#include "world/effects/effect_spawners.h"
#include "world/effects/gib.h"
#include "world/effects/moving_decal.h"
#include "world/effects/particle_decal.h"
#include "world/entity_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

class EffectPoolTest : public ::testing::Test {
protected:
    TFakeImageLoader images_;
    void SetUp() override
    {
        // A fixed seed makes the random counts and directions the same on every run.
        SeedRnd(99);
        now_ = 100000;
        // The clock reads now_ through this fixture, so TearDown must take it out before the
        // fixture is destroyed.
        SetClockSource([this] { return now_; });
        EffectServices() = TEffectServices{};
        // With this at 0 the limits are off and no gibs are made, so most tests here need it on.
        EffectServices().GameEngineRunning = 1;
    }
    void TearDown() override
    {
        // ToVector gives a separate list to walk, because Dispose takes entities out of EntityList
        // during the loop.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        SetClockSource(nullptr);
        EffectServices() = TEffectServices{};
    }

    int64_t now_ = 0;
};

TEST_F(EffectPoolTest, CasingPoolHoldsOneMoreThanItsCap)
{
    const auto image = FakeImage("casing.png");
    // The cap is 50 but 51 fit; only the 52nd casing, below, pushes out the oldest.
    for (int i = 0; i < 51; ++i) CreateCasingDecal(0, 0, 0, 0, 0, 0, image, 0, 0, nullptr);
    ASSERT_EQ(CasingDecalList.Count(), 51u);
    // Holding the pointer keeps the casing alive after its removal, so Disposed can still be read.
    const auto first = CasingDecalList.ToVector().front();

    CreateCasingDecal(0, 0, 0, 0, 0, 0, image, 0, 0, nullptr);
    EXPECT_EQ(CasingDecalList.Count(), 51u);
    EXPECT_TRUE(first->Disposed);
    EXPECT_FALSE(EntityList.Contains(first.get()));
}

TEST_F(EffectPoolTest, CapsScaleWithQualityAndAreOffWithoutTheGameEngine)
{
    const auto image = FakeImage("blood.png");
    EffectServices().GameQuality = 0.5f;
    for (int i = 0; i < 150; ++i) CreateBloodSplash(0, 0, 0, 0, 0, 1, image, 1, 0, -1);
    // At half quality the cap is 100, and one more fits, so 150 splashes leave 101.
    EXPECT_EQ(BloodDecalList.Count(), 101u);

    EffectServices().GameEngineRunning = 0;
    for (int i = 0; i < 50; ++i) CreateBloodSplash(0, 0, 0, 0, 0, 1, image, 1, 0, -1);
    // Nothing is pushed out now: 101 plus 50 new ones.
    EXPECT_EQ(BloodDecalList.Count(), 151u);
    CreateGibSplash(0, 0, 8, 8, 0, 4, 0, image, nullptr, nullptr, -1);
    EXPECT_EQ(GibList.Count(), 0u);
}

TEST_F(EffectPoolTest, SpawnersWithoutAnImageMakeNothing)
{
    CreateCasingDecal(0, 0, 0, 0, 0, 0, nullptr, 0, 0, nullptr);
    CreateCorpseDecal(0, 0, 0, 0, nullptr, 0, 0, nullptr);
    CreateGibSplash(0, 0, 0, 0, 0, 4, 0, nullptr, nullptr, nullptr, -1);
    CreateBloodSplash(0, 0, 0, 0, 0, 4, nullptr, 1, 0, -1);
    // EntityList is checked rather than the pools, so an entity made but never pooled would show
    // too.
    EXPECT_EQ(EntityList.Count(), 0u);
}

TEST_F(EffectPoolTest, GibSplashCounts)
{
    const auto image = FakeImage("gib.png");
    struct Case {
        int count;
        std::size_t least, most;
    };
    // A splash makes between half its count, rounded down, and the whole count: 1 gives 0 or 1, 4
    // gives 2 to 4.
    for (const Case& c : {Case{1, 0, 1}, Case{4, 2, 4}}) {
        std::set<std::size_t> seen;
        for (int i = 0; i < 40; ++i) {
            // Emptied before each splash, so the count below belongs to that splash alone.
            for (const auto& entity : EntityList.ToVector()) entity->Dispose();
            CreateGibSplash(0, 0, 8, 8, 0, c.count, 0, image, nullptr, nullptr, -1);
            seen.insert(EntityList.Count());
        }
        // The set is sorted, so its ends are the smallest and largest counts seen. Both must turn
        // up within 40 tries.
        EXPECT_EQ(*seen.begin(), c.least) << c.count;
        EXPECT_EQ(*seen.rbegin(), c.most) << c.count;
    }
}

TEST_F(EffectPoolTest, BloodSplashAngles)
{
    const auto image = FakeImage("blood.png");
    CreateBloodSplash(0, 0, 4, 4, 0, 5, image, 1, 0, 90);
    for (const auto& splat : BloodDecalList.ToVector()) EXPECT_FLOAT_EQ(splat->Angle, 90.0f);
}

TEST_F(EffectPoolTest, FlungBloodMovesGrowsAndComesToRest)
{
    CreateBloodSplash(0, 0, 0, 0, 0, 1, FakeImage("blood.png"), 1, 1, -1);
    ASSERT_EQ(BloodDecalList.Count(), 1u);
    const auto splat = BloodDecalList.ToVector().front();
    const float startX = splat->X, startY = splat->Y;
    splat->Update();
    EXPECT_TRUE(splat->X != startX || splat->Y != startY);
    EXPECT_GT(splat->ScaleX, 0.5f);
    // The limit of 1000 keeps a splat that never rests from hanging the test; the next check then
    // fails instead.
    for (int i = 0; i < 1000 && !splat->DontUpdate; ++i) splat->Update();
    EXPECT_EQ(splat->DontUpdate, 1);
    // Growth starts at 0.1 per update and shrinks to 0.8 of itself each time, so it adds up to
    // less than 0.1 / 0.2 = 0.5. From 0.5 the scale stays below 1, with 0.001 for rounding.
    EXPECT_LT(splat->ScaleX, 0.5f + 0.1f / (1 - 0.8f) + 0.001f);
}

TEST_F(EffectPoolTest, CorpseFadesAtThirtySecondsAndIsGoneAfterThirtyOne)
{
    CreateCorpseDecal(0, 0, 0, 0, FakeImage("corpse.png"), 0, 0, nullptr);
    // Corpses share GibList with the gibs.
    const auto corpse = GibList.ToVector().front();
    now_ += 29999;
    corpse->Update();
    EXPECT_EQ(corpse->FadingOut, 0);
    // The clock counts milliseconds: the corpse is now 30001 old, just past thirty seconds. The
    // next step brings it to 31002, past the second it takes to fade.
    now_ += 2;
    corpse->Update();
    EXPECT_EQ(corpse->FadingOut, 1);
    now_ += 1001;
    corpse->Update();
    EXPECT_TRUE(corpse->Disposed);
    EXPECT_EQ(GibList.Count(), 0u);
}

std::shared_ptr<TParticleDecal> Particle(int32_t duration)
{
    auto particle = NewEntity<TParticleDecal>();
    particle->Duration = duration;
    particle->StartX = 0, particle->EndX = 100;
    particle->StartRed = 0, particle->EndRed = 200;
    particle->StartAlpha = 1, particle->EndAlpha = 0;
    particle->StartScale = 1, particle->EndScale = 3;
    // This comes after the fields are set because it already uses them: the start values show
    // before any Update, and a particle without duration is disposed here.
    particle->AddToList();
    return particle;
}

TEST_F(EffectPoolTest, ParticleInterpolatesAndEndsAfterItsDuration)
{
    const auto particle = Particle(500);
    EXPECT_FLOAT_EQ(particle->X, 0.0f);
    // Half of 500 has passed, so each value is halfway: X 50, red 100, alpha 0.5, scale 2.
    now_ += 250;
    particle->Update();
    EXPECT_FLOAT_EQ(particle->X, 50.0f);
    EXPECT_EQ(particle->Red, 100);
    EXPECT_FLOAT_EQ(particle->Alpha, 0.5f);
    EXPECT_FLOAT_EQ(particle->ScaleX, 2.0f);
    now_ += 250;
    particle->Update();
    // At exactly 500 the particle still lives; it ends one millisecond later.
    EXPECT_FALSE(particle->Disposed);
    now_ += 1;
    particle->Update();
    EXPECT_TRUE(particle->Disposed);
    EXPECT_EQ(ParticleDecalList.Count(), 0u);
}

TEST_F(EffectPoolTest, ParticleWithoutDurationIsFinishedAtOnce)
{
    for (int32_t duration : {0, -5}) {
        const auto particle = Particle(duration);
        // No Update has run, so AddToList alone must have finished it. The returned pointer stays
        // valid.
        EXPECT_TRUE(particle->Disposed) << duration;
        EXPECT_FALSE(EntityList.Contains(particle.get()));
    }
    EXPECT_EQ(ParticleDecalList.Count(), 0u);
}

TEST_F(EffectPoolTest, ParticlePoolIsCapped)
{
    for (int i = 0; i < 205; ++i) Particle(1000);
    // The cap of 200 also lets one more in, so the 205 particles lose four.
    EXPECT_EQ(ParticleDecalList.Count(), 201u);
}

}  // namespace

namespace {

TEST_F(EffectPoolTest, MovingDecalsKeepAtMostTwentyOne)
{
    const auto first = TMovingDecal::Create();
    for (int i = 0; i < 25; ++i) TMovingDecal::Create();
    // With the first, 26 were made, so five had to go, the oldest among them.
    EXPECT_EQ(MovingDecalList.Count(), 21u);
    EXPECT_TRUE(first->Disposed);
}

TEST_F(EffectPoolTest, BulletDecalsKeepAtMostOneHundred)
{
    const auto first = TBulletDecal::Create();
    for (int i = 0; i < 120; ++i) TBulletDecal::Create();
    // Unlike the pools above, this limit is exact: 121 made, 100 left.
    EXPECT_EQ(EntityList.Count(), 100u);
    EXPECT_TRUE(first->Disposed);
}

TEST_F(EffectPoolTest, MovingDecalSlidesToRestUnderEverything)
{
    const auto decal = TMovingDecal::Create();
    decal->_vectorX = 1;
    decal->_velocity = 2;
    // Enabled turning 0 marks the decal at rest; the count only bounds the wait.
    for (int i = 0; i < 100 && decal->Enabled; ++i) decal->Update();
    EXPECT_EQ(decal->Enabled, 0);
    EXPECT_FLOAT_EQ(decal->_velocity, 0.0f);
    EXPECT_FLOAT_EQ(decal->DepthBias, -9999999.0f);
    EXPECT_GT(decal->X, 10.0f);
}

}  // namespace
