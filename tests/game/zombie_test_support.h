#pragma once
// Zombies on one machine of a fake session: targets that record the slashes they take, zombies
// placed by their centres, a loaded weapon that events can name, and a map whose spawn layer
// has an active inside area.
#include "engine/graphics/image.h"
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_lists.h"
#include "net/world_event.h"
#include "game/zombies/spawn_tiles.h"
#include "platform/random.h"
#include "game_test_support.h"
#include "world/map_layer.h"
#include "world/map_markers.h"
#include "world/map_tile.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"

#include <vector>

// A player as far as zombies see one: it records the slashes it takes.
class TSlashedPlayer : public TPlayer {
public:
    std::vector<float> Slashes;
    void SlashedByZombie(float damage, const std::shared_ptr<TEntity>&) override { Slashes.push_back(damage); }
};

class ZombieTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RegisterWeaponClasses();
        SeedRnd(1234);
        TZombie::NextGroundSpawnTime = 0;
    }
    void TearDown() override
    {
        for (const auto& fodder : FodderZombieList.ToVector()) fodder->RealDispose();
        ForgetZombies();
        for (const auto& weapon : weapons_) weapon->Dispose();
        GameTest::TearDown();
    }

    // A player of participant id whose centre is (x, y) (4 x 4 collision and bounding boxes, no
    // image).
    Ref<TSlashedPlayer> PlayerAt(float x, float y, int32_t id = 0)
    {
        auto player = NewEntity<TSlashedPlayer>();
        player->_clientID = id;
        player->CollisionBoxX = player->CollisionBoxY = -2;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 4;
        player->BoundingBoxX = player->BoundingBoxY = -2;
        player->BoundingBoxWidth = player->BoundingBoxHeight = 4;
        player->Image = nullptr;
        player->X = x;
        player->Y = y;
        PlayerList.AddLast(player);
        return player;
    }
    // A zombie of the class whose centre (its collision box's, having no image) is at (x, y).
    template <class T = TZombie>
    Ref<T> ZombieAt(float x, float y)
    {
        auto zombie = NewZombie<T>();
        MoveCentreTo(*zombie, x, y);
        return zombie;
    }
    static void MoveCentreTo(TEntity& entity, float x, float y)
    {
        entity.X = x - static_cast<float>(entity.CollisionBoxX + entity.CollisionBoxWidth / 2);
        entity.Y = y - static_cast<float>(entity.CollisionBoxY + entity.CollisionBoxHeight / 2);
    }
    // A loaded weapon with that unique ID and damage type.
    Ref<TWeapon> Weapon(int32_t id, const std::string& damageType = "Bullet")
    {
        auto weapon = std::make_shared<TWeapon>();
        weapon->UniqueID = id;
        weapon->Settings_Name = "Test " + std::to_string(id);
        weapon->Settings_Damage_Type = damageType;
        WeaponList.AddLast(weapon);
        weapons_.push_back(weapon);
        return weapon;
    }
    // A copy of the weapon owned by the participant (none for nullptr).
    static Ref<TWeapon> OwnedBy(const Ref<TWeapon>& weapon, const Ref<TNetworkClient>& owner)
    {
        auto copy = weapon->Copy();
        copy->Owner = owner;
        return copy;
    }
    // Gives the map a 16 x 16 tileset and spawn layer of columns x rows tiles, all inside one
    // active area, and marks it encapsulated.
    void SpawnLayer(int columns, int rows)
    {
        TMap& map = *state_->_map;
        map.Tileset = std::make_shared<TImage>();
        map.Tileset->Width = map.Tileset->Height = 16;
        while (map.Layers.size() < 3) map.AddLayer(std::make_shared<TMapLayer>());
        TMapLayer& layer = *map.Layers[ZOMBIE_SPAWN_LAYER];
        layer.Resize(columns, rows);
        marker_ = NewEntity<TInsideMapMarker>();
        marker_->ZoneActive = 1;
        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row) {
                TMapTile* tile = layer.Tile(column, row);
                tile->InsideArea = 1;
                tile->InsideAreaMarker = marker_;
            }
        map.InsideAreaEncapsulated = 1;
    }
    // The queued world events with that ID.
    static int QueuedEvents(int32_t id)
    {
        int count = 0;
        for (const auto& event : CurrentNetwork().WorldEvents) count += event->ID == id ? 1 : 0;
        return count;
    }
    template <class T>
    static int Count()
    {
        int count = 0;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (dynamic_cast<T*>(entity.get())) ++count;
        });
        return count;
    }

    std::vector<Ref<TWeapon>> weapons_;
    Ref<TInsideMapMarker> marker_;
};
