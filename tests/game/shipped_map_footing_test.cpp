// Where the shipped maps put zombies and players is free ground: no wall and no closed door or
// other solid object covers a ground spawn point, a zombie zone or a player start, so nobody
// begins stuck; and a closed door stops a player where its leaf is drawn.
#include "engine/graphics/image.h"
#include "game/objects/door.h"
#include "game/player.h"
#include "game/zombies/spawn_tiles.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_markers.h"
#include "game/zombies/zombie_zone.h"
#include "shipped_map_host_test.h"
#include "world/objects/player_start.h"

#include <algorithm>

namespace {

constexpr const char* SHIPPED_MAPS[] = {"start", "wave", "objective", "courtyard"};

class ShippedMapFootingTest : public ShippedMapHostTest {
protected:
    void Load(const char* map)
    {
        state_->LoadMap(std::string("pak::Bin\\Maps\\") + map + ".map");
        ASSERT_TRUE(state_->_map);
    }
};

TEST_F(ShippedMapFootingTest, NoZombieRisesAndNoPlayerComesInInsideAWallOrASolidObject)
{
    for (const char* map : SHIPPED_MAPS) {
        SCOPED_TRACE(map);
        Load(map);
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

// A door's picture is taller than its leaf, whose top part is transparent: a closed door's box is
// what its leaf draws, so a player walking up to it stops at its drawn edge, not on open ground
// short of it.
TEST_F(ShippedMapFootingTest, AClosedDoorStopsAPlayerAtWhatItDraws)
{
    for (const char* map : SHIPPED_MAPS) {
        SCOPED_TRACE(map);
        Load(map);
        for (const auto& door : EntitiesOf<TDoor>()) {
            ASSERT_TRUE(door->Image && door->Image->_image) << door->Name;
            ASSERT_EQ(door->_state, TDoor::STATE_CLOSED) << door->Name;
            // A closed door shows its motion's first frame.
            const auto leaf = door->Image->_image->Frame(0);
            ASSERT_TRUE(leaf) << door->Name;
            int left = leaf->Width(), top = leaf->Height(), right = 0, bottom = 0;
            for (int y = 0; y < leaf->Height(); ++y)
                for (int x = 0; x < leaf->Width(); ++x)
                    if (leaf->ReadPixel(x, y) >> 24 != 0) {
                        left = std::min(left, x), right = std::max(right, x + 1);
                        top = std::min(top, y), bottom = std::max(bottom, y + 1);
                    }
            EXPECT_EQ(door->CollisionBoxX, left) << door->Name;
            EXPECT_EQ(door->CollisionBoxY, top) << door->Name << ": its box reaches above its leaf";
            EXPECT_EQ(door->CollisionBoxWidth, right - left) << door->Name;
            EXPECT_EQ(door->CollisionBoxHeight, bottom - top) << door->Name;
            EXPECT_EQ(door->IsSolid, 1) << door->Name;
        }
    }
}

}  // namespace
