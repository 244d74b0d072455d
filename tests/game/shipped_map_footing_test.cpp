// Where the shipped maps put zombies and players is free ground: no wall and no closed door or
// other solid object covers a ground spawn point, a zombie zone or a player start, so nobody
// begins stuck.
#include "game/player.h"
#include "game/zombies/spawn_tiles.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_markers.h"
#include "game/zombies/zombie_zone.h"
#include "shipped_map_host_test.h"
#include "world/objects/player_start.h"

namespace {

class ShippedMapFootingTest : public ShippedMapHostTest {};

TEST_F(ShippedMapFootingTest, NoZombieRisesAndNoPlayerComesInInsideAWallOrASolidObject)
{
    for (const char* map : {"start", "wave", "objective", "courtyard"}) {
        SCOPED_TRACE(map);
        state_->LoadMap(std::string("pak::Bin\\Maps\\") + map + ".map");
        ASSERT_TRUE(state_->_map);
        // A zombie rises with its picture's top-left on the point.
        for (const auto& point : EntitiesOf<TGroundZombieSpawnPoint>()) {
            auto zombie = NewZombie<TZombie>();
            zombie->LayerIndex = ZOMBIE_SPAWN_LAYER;
            EXPECT_EQ(zombie->CanMoveTo(point->X, point->Y), 1) << "a zombie rising at " << point->Name << " is stuck";
            zombie->Dispose();
        }
        // A zone raises a zombie anywhere its collision box keeps inside the zone's.
        for (const auto& zone : EntitiesOf<TZombieZone>()) {
            auto zombie = NewZombie<TZombie>();
            zombie->LayerIndex = zone->LayerIndex;
            const int spanX = zone->CollisionBoxWidth - zombie->CollisionBoxX - zombie->CollisionBoxWidth;
            const int spanY = zone->CollisionBoxHeight - zombie->CollisionBoxY - zombie->CollisionBoxHeight;
            int stuck = 0;
            for (int dx = 0; dx <= spanX; ++dx)
                for (int dy = 0; dy <= spanY; ++dy)
                    stuck += zombie->CanMoveTo(zone->X + static_cast<float>(dx), zone->Y + static_cast<float>(dy)) != 1;
            EXPECT_EQ(stuck, 0) << "places in " << zone->Name << " where a zombie rises stuck";
            zombie->Dispose();
        }
        // A player comes in with its picture's top-left on the start.
        for (const auto& start : EntitiesOf<TPlayerStart>()) {
            auto avatar = NewEntity<TPlayer>();
            avatar->LayerIndex = start->LayerIndex;
            EXPECT_EQ(avatar->CanMoveTo(start->X, start->Y), 1) << "a player coming in at " << start->Name << " is stuck";
            avatar->Dispose();
        }
    }
}

}  // namespace
