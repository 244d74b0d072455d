// The map's turned-rectangle query and size, as projectiles, area strikes and the aimbot ask
// them through ProjectileServices().
#include "engine/graphics/image.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"
#include "world/map_layer.h"
#include "world/weapons/map_queries.h"
#include "world/weapons/projectile_services.h"

#include <gtest/gtest.h>

namespace {

class MapQueriesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        ProjectileServices() = TProjectileServices{};
    }
    // A 10 x 10 collision box whose top left corner is at (x, y).
    static Ref<TEntity> Box(float x, float y, int layer = 2)
    {
        auto entity = NewEntity<TEntity>();
        entity->X = x - 3;
        entity->Y = y - 4;
        entity->CollisionBoxX = 3;
        entity->CollisionBoxY = 4;
        entity->CollisionBoxWidth = entity->CollisionBoxHeight = 10;
        entity->LayerIndex = layer;
        return entity;
    }
};

// A 5 x 80 strip from (100, 100): turned by 0 it runs south, by 180 north, by 270 east and by 90
// west (its far end at (x - sin r * 80, y + cos r * 80)); turned by 45 it runs south west.
TEST_F(MapQueriesTest, AStripFindsTheBoxesItCrossesOnItsLayer)
{
    struct TStripCase {
        float Rotation, BoxX, BoxY;
        bool Found;
    };
    const TStripCase cases[] = {
        {0, 96, 150, true},     {0, 96, 185, false},    {0, 96, 40, false},   {0, 110, 150, false},
        {180, 96, 40, true},    {180, 96, 150, false},  {270, 150, 96, true}, {270, 40, 96, false},
        {90, 40, 96, true},     {90, 150, 96, false},   {45, 55, 140, true},  {45, 140, 140, false},
        {-90, 150, 96, true},   {270, 100.5f, 102, true},
    };
    for (const TStripCase& c : cases) {
        const auto box = Box(c.BoxX, c.BoxY);
        const auto found = EntitiesInTurnedRectangle(100, 100, 5, 80, c.Rotation, 2);
        EXPECT_EQ(std::count(found.begin(), found.end(), box) == 1, c.Found)
            << "rotation " << c.Rotation << ", box at " << c.BoxX << "," << c.BoxY;
        box->Dispose();
    }
}

TEST_F(MapQueriesTest, OtherLayersAndDisposedEntitiesAreNotFound)
{
    const auto elsewhere = Box(96, 150, 3);
    const auto gone = Box(96, 150);
    gone->Dispose();
    EXPECT_TRUE(EntitiesInTurnedRectangle(100, 100, 5, 80, 0, 2).empty());
}

TEST_F(MapQueriesTest, TheWiredServicesAnswerForTheCurrentMap)
{
    WireMapQueries();
    const auto kept = CurrentMap;
    CurrentMap = std::make_shared<TMap>();
    EXPECT_FALSE(ProjectileServices().MapSizeInPixels()) << "no tileset";
    auto tileset = std::make_shared<TImage>();
    tileset->Width = tileset->Height = 16;
    CurrentMap->Tileset = tileset;
    auto layer = std::make_shared<TMapLayer>();
    layer->Width = 32;
    layer->Height = 24;
    CurrentMap->AddLayer(layer);
    EXPECT_EQ(ProjectileServices().MapSizeInPixels(), (std::pair{512, 384}));
    const auto box = Box(96, 150);
    EXPECT_EQ(ProjectileServices().EntitiesInArea(100, 100, 5, 80, 0, 2), std::vector<Ref<TEntity>>{box});
    CurrentMap = kept;
}

}  // namespace
