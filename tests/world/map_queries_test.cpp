// The map's turned-rectangle query and size, as projectiles, area strikes and the aimbot ask
// them through ProjectileServices(), and what stops a projectile or a gib.
#include "collision_fixture.h"
#include "engine/graphics/image.h"
#include "world/collision_layer.h"
#include "world/effects/effect_services.h"
#include "world/effects/gib.h"
#include "world/weapons/projectile.h"
#include "world/world_services.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"
#include "world/map_layer.h"
#include "world/weapons/map_queries.h"
#include "world/weapons/projectile_services.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class MapQueriesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        // The services are shared by the whole process; a fresh set drops what WireMapQueries put
        // in.
        ProjectileServices() = TProjectileServices{};
    }
    // A 10 x 10 collision box whose top left corner is at (x, y).
    static Ref<TEntity> Box(float x, float y, int layer = 2)
    {
        auto entity = NewEntity<TEntity>();
        // The box sits 3 right of and 4 below the entity's position, so a box at 96,150 belongs to
        // an entity at 93,146. A query that ignored the offset would test the wrong place.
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
    // At rotation 0 the strip covers y 100 to 180. A box from 150 to 160 is crossed, one from 185
    // is past the far end, and one from 40 to 50 lies behind the start. The other rotations repeat
    // this along their own direction, and -90 must act as 270.
    const TStripCase cases[] = {
        {0, 96, 150, true},     {0, 96, 185, false},    {0, 96, 40, false},   {0, 110, 150, false},
        {180, 96, 40, true},    {180, 96, 150, false},  {270, 150, 96, true}, {270, 40, 96, false},
        {90, 40, 96, true},     {90, 150, 96, false},   {45, 55, 140, true},  {45, 140, 140, false},
        {-90, 150, 96, true},   {270, 100.5f, 102, true},
    };
    for (const TStripCase& c : cases) {
        const auto box = Box(c.BoxX, c.BoxY);
        const auto found = EntitiesInTurnedRectangle(100, 100, 5, 80, c.Rotation, 2);
        // A box counts as found only if it is listed exactly once; a duplicate fails a case that
        // expects it.
        EXPECT_EQ(std::count(found.begin(), found.end(), box) == 1, c.Found)
            << "rotation " << c.Rotation << ", box at " << c.BoxX << "," << c.BoxY;
        box->Dispose();
    }
}

TEST_F(MapQueriesTest, OtherLayersAndDisposedEntitiesAreNotFound)
{
    // Both stand where the first strip case finds a box, so only the layer of one and the disposal
    // of the other keep them out.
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
    // Width and Height are set without Resize: the size query needs just these two numbers, not
    // the tiles, and gives 32 * 16 = 512 by 24 * 16 = 384 pixels.
    layer->Width = 32;
    layer->Height = 24;
    CurrentMap->AddLayer(layer);
    EXPECT_EQ(ProjectileServices().MapSizeInPixels(), (std::pair{512, 384}));
    const auto box = Box(96, 150);
    EXPECT_EQ(ProjectileServices().EntitiesInArea(100, 100, 5, 80, 0, 2), std::vector<Ref<TEntity>>{box});
    CurrentMap = kept;
}

// A wall tile at (16, 16), a tile of another type at (32, 32), and 8 x 8 solid entities on
// row 0 of its layer.
class MapBlockerTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // With 16-pixel tiles, the # in column 1 of row 1 is at 16,16 and the 2 in column 2 of row
        // 2 at 32,32.
        map_ = AsciiMap({"..........", ".#........", "..2.......", ".........."});
        CurrentMap = map_;
        // A test gives an entity its role by putting its address in a set. The lambdas look there
        // when asked, so entities may be added after the wiring. They hold this, so they must not
        // be called once the fixture is gone.
        WorldServices().IsPlayer = [this](const TEntity& entity) { return players_.count(&entity) > 0; };
        WorldServices().IsZombie = [this](const TEntity& entity) { return zombies_.count(&entity) > 0; };
        ProjectileServices().IsDecapitated = [this](const TEntity& entity) { return headless_.count(&entity) > 0; };
        WireMapQueries();
    }
    void TearDown() override
    {
        MapCollisionLayer().Clear();
        map_->Dispose();
        CurrentMap = std::make_shared<TMap>();
        ProjectileServices() = TProjectileServices{};
        EffectServices().BlockerAt = nullptr;
        WorldTest::TearDown();
    }
    template <class T = TEntity>
    Ref<T> Solid(float x, int32_t collision)
    {
        auto entity = NewEntity<T>();
        entity->X = x;
        entity->CollisionBoxX = entity->CollisionBoxY = 0;
        entity->CollisionBoxWidth = entity->CollisionBoxHeight = 8;
        entity->Collision = collision;
        entity->IsSolid = 1;
        return entity;
    }
    std::shared_ptr<TMap> map_;
    std::set<const TEntity*> players_, zombies_, headless_;
};

TEST_F(MapBlockerTest, WhatStopsAProjectileAndWhatStopsAGib)
{
    auto projectile = NewEntity<TProjectile>();
    auto gib = NewEntity<TGib>();
    const auto crate = Solid(64, 0);
    const auto typed = Solid(80, 3);
    const auto target = Solid(96, 3);
    target->InProjectileTargetList = 1;
    const auto player = Solid(112, 0);
    players_.insert(player.get());
    const auto zombie = Solid(128, 3);
    zombies_.insert(zombie.get());
    const auto headless = Solid(144, 0);
    zombies_.insert(headless.get());
    headless_.insert(headless.get());
    const auto firer = Solid(0, 0);
    // Row 3 of the map is open floor, so a probe at y 50 can only meet the entities placed there.
    firer->Y = 48;
    projectile->_firer = firer;
    const auto otherShot = Solid<TProjectile>(0, 0);
    otherShot->X = 20, otherShot->Y = 48;
    const auto otherGib = Solid<TGib>(0, 0);
    otherGib->X = 40, otherGib->Y = 48;

    struct TBlockerCase {
        const char* What;
        float X, Y;
        Ref<TEntity> ProjectileStopper, GibStopper;
        bool ProjectileStopped, GibStopped;
    };
    // Each solid covers 8 pixels from its x, so a probe 2 pixels in meets just that one. A plain
    // solid of type 0 stops both; type 3 stops a projectile only as a listed target or a zombie.
    // The player stops neither, though the type is 0. The firer and another projectile let the
    // projectile by but stop a gib, and a gib stops a projectile but not another gib.
    const TBlockerCase cases[] = {
        {"open ground", 40, 20, nullptr, nullptr, false, false},
        {"a wall tile", 20, 20, nullptr, nullptr, true, true},
        {"a tile of another type", 36, 36, nullptr, nullptr, false, false},
        {"a crate (Collision 0)", 66, 2, crate, crate, true, true},
        {"a solid of another type", 82, 2, nullptr, nullptr, false, false},
        {"a projectile target", 98, 2, target, nullptr, true, false},
        {"a player", 114, 2, nullptr, nullptr, false, false},
        {"a zombie", 130, 2, zombie, nullptr, true, false},
        {"a decapitated zombie", 146, 2, nullptr, nullptr, false, false},
        {"the firer", 2, 50, nullptr, firer, false, true},
        {"another projectile", 22, 50, nullptr, otherShot, false, true},
        {"another gib", 42, 50, otherGib, nullptr, true, false},
    };
    for (const TBlockerCase& c : cases) {
        const auto stopper = ProjectileServices().BlockerAt(*projectile, c.X, c.Y);
        EXPECT_EQ(stopper.has_value(), c.ProjectileStopped) << c.What;
        if (stopper && c.ProjectileStopper) {
            EXPECT_EQ(stopper->Entity, c.ProjectileStopper) << c.What;
        }
        // A gib is asked about where it stands, so it is moved to the point. For the projectile
        // the point is passed in and its own position plays no part in the call.
        gib->X = c.X, gib->Y = c.Y;
        EXPECT_EQ(EffectServices().BlockerAt(*gib).has_value(), c.GibStopped) << c.What;
    }
    // A stop by a tile names no entity. The reference point is the corner of the tile that was
    // hit: 20 / 16 gives tile 1, which starts at 16.
    const auto wall = ProjectileServices().BlockerAt(*projectile, 20, 20);
    ASSERT_TRUE(wall);
    EXPECT_FALSE(wall->Entity);
    EXPECT_EQ(std::pair(wall->ReferenceX, wall->ReferenceY), std::pair(16.0f, 16.0f)) << "the tile's corner";
}

}  // namespace
