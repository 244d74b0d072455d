#pragma once
// What the wave and objective map generators share: a content folder prepared as the game
// reads it, the five layers of a walled yard, and objects placed by tile on the play layer.
#include "content/gameplay_objects.h"
#include "content/map_building.h"
#include "engine/app_args.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "game/game_classes.h"
#include "game/objects/door.h"
#include "game/pickup.h"
#include "game/zombies/zombie_zone.h"
#include "net/network_entity_snapshot.h"
#include "world/area_classes.h"
#include "world/map_markers.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace map_building {

constexpr int TILE = 16;
// Play happens on layer 2, where zombies live; the ground is layer 0.
constexpr int PLAY_LAYER = 2;

// Registers every class a map holds and makes the content folder the program's folder, so that
// objects take their pictures' sizes as the game gives them; the folder, or "" after a usage
// message.
inline std::string PrepareContentFolder(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return "";
    }
    RegisterIniClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    RegisterWorldObjectClasses();
    RegisterAreaClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    std::filesystem::current_path(folder);
    ProgramFolder() = folder;
    InstallPakStreamFactory();
    return folder;
}

// Five layers over the yard tileset: grass with dirt paths on the ground, the outer wall on
// the play layer, which is returned.
inline std::shared_ptr<TMapLayer> BuildWalledYard(TMap& map, int width, int height)
{
    UseYardTileset(map);
    auto ground = NewLayer(map, width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            ground->TileData.At(x, y)->Frame = (x * 7 + y * 5) % 17 == 0 ? GRASS_TUFT : GRASS;
    NewLayer(map, width, height);
    auto walls = NewLayer(map, width, height);
    WallAround(*walls, width, height);
    for (int i = 0; i < 2; ++i) NewLayer(map, width, height);
    map.OnGet_Size();
    return walls;
}

// A wall along a row from column first to last, open from gapFirst to gapLast (none when
// gapFirst is above gapLast).
inline void WallRow(TMapLayer& walls, int row, int first, int last, int gapFirst = 1, int gapLast = 0)
{
    for (int x = first; x <= last; ++x)
        if (x < gapFirst || x > gapLast) Wall(*walls.TileData.At(x, row), WALL);
}

inline void WallColumn(TMapLayer& walls, int column, int first, int last)
{
    for (int y = first; y <= last; ++y) Wall(*walls.TileData.At(column, y), WALL);
}

// A stack of crates to walk around.
inline void CrateBlock(TMapLayer& walls, int column, int row, int width, int height)
{
    for (int x = column; x < column + width; ++x)
        for (int y = row; y < row + height; ++y) Wall(*walls.TileData.At(x, y), CRATE);
}

template <class T>
std::shared_ptr<T> PlaceOnTile(const std::string& name, int column, int row, int width, int height)
{
    return PlaceObject<T>(name, static_cast<float>(column * TILE), static_cast<float>(row * TILE), PLAY_LAYER, width,
                          height);
}

// A pickup with the boxes the editor gives one, both its picture; a floor pickup (not mounted)
// comes back after respawnInterval ms, or never with 0.
template <class T>
std::shared_ptr<T> PlacePickupOnTile(int column, int row, int32_t mounted, int32_t respawnInterval = 0)
{
    auto pickup = NewEntity<T>();
    pickup->PlaceAt(static_cast<float>(column * TILE), static_cast<float>(row * TILE));
    pickup->LayerIndex = PLAY_LAYER;
    pickup->BoundingBoxWidth = pickup->CollisionBoxWidth;
    pickup->BoundingBoxHeight = pickup->CollisionBoxHeight;
    pickup->_mounted = mounted;
    if (mounted == 0) pickup->_respawnInterval = respawnInterval;
    return pickup;
}

// A locked door on the tile above a four-tile gap in a wall, which its picture covers.
inline std::shared_ptr<TDoor> PlaceLockedDoor(const std::string& name, int column, int row)
{
    return PlaceDoor(name, static_cast<float>(column * TILE), static_cast<float>(row * TILE), PLAY_LAYER);
}

// The map starts of the four participants in a square around the tile, facing outward.
inline void PlaceFourStarts(int column, int row)
{
    struct TCorner {
        int Column, Row, Direction;
    };
    const TCorner corners[] = {{-2, -2, 2}, {2, -2, 1}, {-2, 2, 5}, {2, 2, 4}};
    for (int id = 0; id < 4; ++id) {
        const TCorner& corner = corners[id];
        auto start = PlaceStart(static_cast<float>((column + corner.Column) * TILE),
                                static_cast<float>((row + corner.Row) * TILE), PLAY_LAYER, id, corner.Direction);
        start->Name = "start_" + std::to_string(id);
    }
}

// A zone that raises zombies between 96 and 400 pixels from the nearest player.
inline std::shared_ptr<TZombieZone> PlaceZombieZone(const std::string& name, int column, int row, int32_t interval)
{
    auto zone = PlaceOnTile<TZombieZone>(name, column, row, 32, 32);
    zone->_minimumDistance = 96;
    zone->_maximumDistance = 400;
    zone->_spawnInterval = interval;
    zone->_spawnChance = 2;
    return zone;
}

}  // namespace map_building
