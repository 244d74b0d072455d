// Move zones push what stands in them, but never zombies, and on a player's machine only
// that player's own avatar.
#include "objects_test_support.h"
#include "world/objects/move_zone.h"
#include "world/objects/no_weather_zone.h"

namespace {

class MoveZoneTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        WorldServices().IsZombie = [](const TEntity& e) { return e.Name == "zombie"; };
        WorldServices().IsPlayer = [](const TEntity& e) { return e.Name.rfind("player", 0) == 0; };
    }

    static std::shared_ptr<TTestMarker> Standing(const std::string& name, float x, float y)
    {
        auto entity = NewEntity<TTestMarker>();
        entity->Name = name;
        entity->X = x, entity->Y = y;
        entity->CollisionBoxWidth = entity->CollisionBoxHeight = 10;
        return entity;
    }
};

TEST_F(MoveZoneTest, PushesWhatStandsInItByItsVelocity)
{
    auto zone = NewEntity<TMoveZone>();
    zone->CollisionBoxWidth = zone->CollisionBoxHeight = 32;
    auto pickup = Standing("pickup", 5, 5);
    auto zombie = Standing("zombie", 5, 5);
    auto outside = Standing("outside", 32, 0);  // touching the edge is not standing in it
    auto mine = Standing("player mine", 5, 5);
    auto theirs = Standing("player theirs", 5, 5);
    ObjectServices().LocalParticipant = [mine] { return std::optional<TLocalParticipant>({0, mine}); };

    zone->Update();
    zone->Update();
    EXPECT_EQ(pickup->Y, 4);
    EXPECT_EQ(pickup->X, 5);
    EXPECT_EQ(zombie->Y, 5);
    EXPECT_EQ(outside->Y, 0);
    EXPECT_EQ(mine->Y, 4);
    EXPECT_EQ(theirs->Y, 5);
    EXPECT_EQ(zone->Y, 0);

    // A process without a player of its own (the server) moves every player.
    ObjectServices().LocalParticipant = nullptr;
    zone->_xVelocity = 2;
    zone->Update();
    EXPECT_EQ(theirs->X, 7);
    EXPECT_EQ(mine->X, 7);
}

TEST_F(MoveZoneTest, NoWeatherZoneSizeAndEditorImage)
{
    auto zone = NewEntity<TNoWeatherZone>();
    EXPECT_EQ(zone->CollisionBoxWidth, 256);
    EXPECT_EQ(zone->BoundingBoxHeight, 224);
    EXPECT_EQ(zone->LayerIndex, 2);
    EXPECT_EQ(zone->Image, nullptr);
}

}  // namespace
