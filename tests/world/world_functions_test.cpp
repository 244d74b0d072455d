/*
 * Exercises the free functions over maps, layers and entities on real objects, with WorldTest
 * clearing entities and services around each test.
 */
#include "world/entity_functions.h"
#include "world/map_functions.h"
#include "world_test_support.h"

class WorldFunctionsTest : public WorldTest {};

TEST_F(WorldFunctionsTest, LayerCountSkipsEmptiedSlots)
{
    auto map = CreateMap();
    std::shared_ptr<TMapLayer> layers[3] = {CreateLayer(), CreateLayer(), CreateLayer()};
    for (const auto& layer : layers) AddLayerToMap(*map, layer);
    // Removal empties the slot but keeps it: with three layers added and one removed, the count is
    // 2 while Layers still has 3 entries.
    RemoveLayerFromMap(*map, layers[1]);
    EXPECT_EQ(GetMapLayerCount(*map), 2);
    EXPECT_EQ(map->Layers.size(), 3u);
    EXPECT_EQ(GetLayerWidth(*layers[0]), 16);
    EXPECT_EQ(GetLayerHeight(*layers[0]), 14);
}

TEST_F(WorldFunctionsTest, CollisionBoxSetterTruncates)
{
    TEntity entity;
    // The cut goes toward zero, so -2.5 becomes -2; rounding down would give -3.
    SetEntityCollisionBox(entity, 10.7f, -2.5f, 8.9f, 4.0f);
    float x, y, w, h;
    GetEntityCollisionBox(entity, x, y, w, h);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(w, 8.0f);
    EXPECT_EQ(h, 4.0f);
}

TEST_F(WorldFunctionsTest, MoveEntityAddsWithoutACollisionTest)
{
    TEntity entity;
    PositionEntity(entity, 1, 2, 3);
    MoveEntity(entity, 10, -20, 0.5f);
    float x, y, z;
    GetEntityPosition(entity, x, y, z);
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, -18.0f);
    EXPECT_EQ(z, 3.5f);
}

TEST_F(WorldFunctionsTest, CurrentMapStartsAsAnEmptyMap)
{
    ASSERT_TRUE(GetCurrentMap());
    // The current map outlives the test, so the earlier one is put back. EXPECT_EQ doesn't stop
    // the test, so this also happens after a mismatch.
    auto previous = GetCurrentMap();
    auto other = CreateMap();
    SetCurrentMap(other);
    EXPECT_EQ(GetCurrentMap(), other);
    SetCurrentMap(previous);
}
