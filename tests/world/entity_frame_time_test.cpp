/*
 * Checks the per-class timing rows that TimedEntityUpdate and TimedEntityRender add to
 * EntityFrameTimeList. BeginEntityFrameTimes starts a frame, and two global switches decide
 * whether it empties the list and whether the timed calls record. SetUp turns both switches on and
 * starts from an empty list, because the list outlives a single test.
 */
#include "engine/console/console_switches.h"
#include "world/entity_frame_time.h"
#include "world_test_support.h"

namespace {
class TCountedEntity : public TEntity {
public:
    void Update() override { ++updates; }
    void Render() override { ++renders; }
    int updates = 0;
    int renders = 0;
};
}  // namespace

class EntityFrameTimeTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterType<TCountedEntity, TEntity>("TCountedEntity");
        EntityFrameTimingEnabled = 1;
        SysStatGraphs = 1;
        EntityFrameTimeList.clear();
    }
    void TearDown() override
    {
        EntityFrameTimingEnabled = 1;
        SysStatGraphs = 0;
        EntityFrameTimeList.clear();
        WorldTest::TearDown();
    }
};

TEST_F(EntityFrameTimeTest, OneRowPerClassInOrderOfFirstAppearance)
{
    TCountedEntity a, b, c;
    TEntity plain;
    BeginEntityFrameTimes();
    TimedEntityRender(plain, false);
    for (TCountedEntity* e : {&a, &b, &c}) TimedEntityUpdate(*e);
    TimedEntityRender(a, true);
    // Four entities of two classes give two rows. The plain entity was drawn first, so its class
    // holds row 0 although its update count is 0.
    ASSERT_EQ(EntityFrameTimeList.size(), 2u);
    // Drawn only, never updated: a row with no update figures.
    EXPECT_EQ(EntityFrameTimeList[0]->EntityType, TypeIdOf<TEntity>());
    EXPECT_EQ(EntityFrameTimeList[0]->UpdateInstances, 0);
    EXPECT_EQ(EntityFrameTimeList[0]->UpdateTime, 0.0f);
    EXPECT_EQ(EntityFrameTimeList[0]->RenderInstances, 1);
    EXPECT_EQ(EntityFrameTimeList[1]->EntityType, TypeIdOf<TCountedEntity>());
    EXPECT_EQ(EntityFrameTimeList[1]->UpdateInstances, 3);
    EXPECT_EQ(EntityFrameTimeList[1]->RenderInstances, 1);
    EXPECT_EQ(a.updates + b.updates + c.updates, 3);
}

TEST_F(EntityFrameTimeTest, MeasuringNeedsBothSwitchesButEmptyingOnlyTiming)
{
    TCountedEntity a;
    BeginEntityFrameTimes();
    TimedEntityUpdate(a);
    SysStatGraphs = 0;
    BeginEntityFrameTimes();
    // Timing alone is still on, which is enough to drop the row measured before.
    EXPECT_TRUE(EntityFrameTimeList.empty());
    TimedEntityUpdate(a);
    TimedEntityRender(a, false);
    EXPECT_TRUE(EntityFrameTimeList.empty());
    // One update was measured and one was not: the entity runs either way.
    EXPECT_EQ(a.updates, 2);
    EXPECT_EQ(a.renders, 1);

    SysStatGraphs = 1;
    TimedEntityUpdate(a);
    EntityFrameTimingEnabled = 0;
    BeginEntityFrameTimes();
    // With timing off the earlier row survives BeginEntityFrameTimes.
    EXPECT_EQ(EntityFrameTimeList.size(), 1u);
}
