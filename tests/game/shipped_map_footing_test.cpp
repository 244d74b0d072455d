// Where the shipped maps put zombies and players is free ground: no wall and no closed door or
// other solid object covers a ground spawn point, a zombie zone or a player start, so nobody
// begins stuck; nothing a player uses lies under a solid object, and each has a place to stand
// where its own prompt shows; a closed door stops a player where its leaf is drawn; and a house
// that keeps fodder out keeps it out of all its inside.
#include "engine/graphics/image.h"
#include "game/interactive_entity.h"
#include "game/interact_prompt.h"
#include "game/objects/door.h"
#include "game/objects/turret.h"
#include "game/objects/zombie_barricade.h"
#include "game/player.h"
#include "game/zombies/spawn_tiles.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_markers.h"
#include "game/zombies/zombie_zone.h"
#include "shipped_map_host_test.h"
#include "world/map.h"
#include "world/map_layer.h"
#include "world/map_markers.h"
#include "world/map_tile.h"
#include "world/objects/player_start.h"

#include <map>
#include <set>
#include <sstream>
#include <utility>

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

std::string Describe(const TEntity& e)
{
    std::ostringstream text;
    text << TypeIdOf(e)->Name() << " '" << e.Name << "' at " << e.X << "," << e.Y;
    return text.str();
}

using TTile = std::pair<int, int>;  // column, row

// The tile under the middle of an entity's collision box.
TTile TileUnder(const TEntity& e, int tileWidth, int tileHeight)
{
    return {(static_cast<int>(e.X) + e.CollisionBoxX + e.CollisionBoxWidth / 2) / tileWidth,
            (static_cast<int>(e.Y) + e.CollisionBoxY + e.CollisionBoxHeight / 2) / tileHeight};
}

TEST_F(ShippedMapFootingTest, NoZombieRisesAndNoPlayerComesInInsideAWallOrASolidObject)
{
    for (const char* map : SHIPPED_MAPS) {
        SCOPED_TRACE(map);
        ASSERT_NO_FATAL_FAILURE(Load(map));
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

// A player takes a pickup or buys a mounted one standing at it, and buys from a machine, mends a
// barricade or pulls a lever the same way: nothing a player uses lies even partly under a closed
// door or another solid object, where a player cannot stand (and where a press meant for the one
// would use the other too).
TEST_F(ShippedMapFootingTest, NothingAPlayerUsesLiesUnderASolidObject)
{
    for (const char* map : SHIPPED_MAPS) {
        SCOPED_TRACE(map);
        ASSERT_NO_FATAL_FAILURE(Load(map));
        std::vector<std::shared_ptr<TEntity>> solids;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
            if (e->IsSolid == 1 && e->Enabled == 1) solids.push_back(e);
        });
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
            if (!dynamic_cast<const TInteractiveEntity*>(e.get())) return;
            for (const auto& solid : solids)
                if (solid != e && e->CollidesWith(*solid) == 1)
                    ADD_FAILURE() << Describe(*e) << " lies under " << Describe(*solid);
        });
    }
}

// A turret the server controls only ever refuses a player.
bool NoPlayerEverUses(const TInteractiveEntity& object)
{
    const auto* turret = dynamic_cast<const TTurret*>(&object);
    return object.Interactable != 1 || (turret && turret->_controller == TTurret::SERVER_CONTROLLER);
}

// Where reaches overlap one prompt shows: an object's that the next press would use, of those the
// nearest (game/interact_prompt.h), so one that only refuses never hides a price. A press goes
// to the object whose prompt shows: each object a player uses needs a place to stand in its
// reach where its own prompt shows even if everything else in reach could be used, or it could
// be bought only while its neighbours cannot.
TEST_F(ShippedMapFootingTest, EveryObjectAPlayerUsesHasAPlaceWhereItsOwnPromptShows)
{
    constexpr int STEP = 2;
    for (const char* map : SHIPPED_MAPS) {
        SCOPED_TRACE(map);
        ASSERT_NO_FATAL_FAILURE(Load(map));
        std::vector<std::shared_ptr<TInteractiveEntity>> objects;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
            if (auto object = std::dynamic_pointer_cast<TInteractiveEntity>(e)) objects.push_back(object);
        });
        auto avatar = NewEntity<TPlayer>();
        avatar->LayerIndex = EntitiesOf<TPlayerStart>().front()->LayerIndex;

        std::set<const TEntity*> standable, shown;
        std::set<std::string> hidden;  // a usable object's prompt under one that only refuses
        std::map<const TEntity*, std::map<std::string, int>> shownInstead;  // in its reach: whose, how often
        const int width = GetMapWidth(*state_->_map, 1), height = GetMapHeight(*state_->_map, 1);
        for (int x = 0; x < width; x += STEP)
            for (int y = 0; y < height; y += STEP) {
                avatar->X = static_cast<float>(x), avatar->Y = static_cast<float>(y);
                std::vector<const TInteractiveEntity*> inReach;
                state_->_interactPrompt.reset();
                for (const auto& object : objects) {
                    if (object->Interactable != 1 || !object->InReach(*avatar)) continue;
                    inReach.push_back(object.get());
                    state_->OfferInteractPrompt(
                        {object->Name, !NoPlayerEverUses(*object), CollisionCentreDistance(*object, *avatar), object});
                }
                if (inReach.empty() || avatar->CanMoveTo(avatar->X, avatar->Y) != 1) continue;
                const auto owner = state_->_interactPrompt->Owner.lock();
                shown.insert(owner.get());
                for (const TInteractiveEntity* object : inReach) {
                    standable.insert(object);
                    if (object == owner.get()) continue;
                    ++shownInstead[object][Describe(*owner)];
                    if (!NoPlayerEverUses(*object) && NoPlayerEverUses(static_cast<const TInteractiveEntity&>(*owner)))
                        hidden.insert(Describe(*object) + " under " + Describe(*owner));
                }
            }
        avatar->Dispose();

        for (const std::string& pair : hidden) ADD_FAILURE() << "a refusal hides a prompt: " << pair;

        for (const auto& object : objects) {
            if (NoPlayerEverUses(*object) || shown.count(object.get())) continue;
            if (!standable.count(object.get())) {
                ADD_FAILURE() << Describe(*object) << ": nowhere to stand in its reach";
                continue;
            }
            std::ostringstream instead;
            for (const auto& [whose, places] : shownInstead[object.get()]) instead << "\n  " << whose << " at " << places;
            ADD_FAILURE() << Describe(*object) << ": its prompt shows nowhere in its reach; places where another's shows:"
                          << instead.str();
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
        ASSERT_NO_FATAL_FAILURE(Load(map));
        for (const auto& door : EntitiesOf<TDoor>()) {
            ASSERT_TRUE(door->Image && door->Image->_image) << door->Name;
            ASSERT_EQ(door->_state, TDoor::STATE_CLOSED) << door->Name;
            // A closed door shows its motion's first frame.
            const auto leaf = door->Image->_image->Frame(0);
            ASSERT_TRUE(leaf) << door->Name;
            const TPixmap::TBounds drawn = leaf->OpaqueBounds();
            EXPECT_EQ(door->CollisionBoxX, drawn.X) << door->Name;
            EXPECT_EQ(door->CollisionBoxY, drawn.Y) << door->Name << ": its box reaches above its leaf";
            EXPECT_EQ(door->CollisionBoxWidth, drawn.Width) << door->Name;
            EXPECT_EQ(door->CollisionBoxHeight, drawn.Height) << door->Name;
            EXPECT_EQ(door->IsSolid, 1) << door->Name;
        }
    }
}

// A map keeps fodder out of a house with a no-fodder zone. The house is what its walls enclose,
// its openings closed by the barricades in them (windows zombies break through, a door players
// buy away), each on the tile its box centres on: filled from the zone, every tile of it must be
// closed to fodder, or fodder rises in a corner the zone left out.
TEST_F(ShippedMapFootingTest, NoFodderRisesAnywhereInsideAHouseThatKeepsItOut)
{
    for (const char* map : SHIPPED_MAPS) {
        SCOPED_TRACE(map);
        ASSERT_NO_FATAL_FAILURE(Load(map));
        const TMap& level = *state_->_map;
        const TMapLayer* layer = level.Layer(ZOMBIE_SPAWN_LAYER);
        ASSERT_TRUE(layer && level.Tileset);
        const int tileWidth = level.Tileset->Width, tileHeight = level.Tileset->Height;

        std::set<TTile> bounds;
        for (int column = 0; column < layer->Width; ++column)
            for (int row = 0; row < layer->Height; ++row) {
                const TMapTile* tile = layer->Tile(column, row);
                if (tile && tile->CollisionMode == 0 && tile->CollisionFrame >= 0) bounds.insert({column, row});
            }
        for (const auto& window : EntitiesOf<TZombieBarricade>()) bounds.insert(TileUnder(*window, tileWidth, tileHeight));
        for (const auto& door : EntitiesOf<THumanBarricade>()) bounds.insert(TileUnder(*door, tileWidth, tileHeight));

        // Every area as a player who walked in leaves it: one raises fodder once somebody was there.
        for (const auto& area : EntitiesOf<TInsideMapMarker>()) area->ZoneActive = 1;
        std::set<TTile> openToFodder;
        ForEachSpawnTile(level, true, [&](const TSpawnTile& tile) { openToFodder.insert({tile.Column, tile.Row}); });

        for (const auto& zone : EntitiesOf<TNoFodderZombieZone>()) {
            std::set<TTile> house;
            std::vector<TTile> stack{TileUnder(*zone, tileWidth, tileHeight)};
            while (!stack.empty()) {
                const TTile at = stack.back();
                stack.pop_back();
                const auto [column, row] = at;
                if (column < 0 || row < 0 || column >= layer->Width || row >= layer->Height) continue;
                if (bounds.count(at) || !house.insert(at).second) continue;
                stack.insert(stack.end(), {{column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}});
            }
            ASSERT_FALSE(house.empty()) << zone->Name << " lies on a wall";
            std::ostringstream open;
            for (const TTile& tile : house)
                if (openToFodder.count(tile)) open << " " << tile.first << "," << tile.second;
            EXPECT_TRUE(open.str().empty()) << "tiles of the house around " << zone->Name
                                            << " where fodder rises (column,row):" << open.str();
        }
    }
}

}  // namespace
