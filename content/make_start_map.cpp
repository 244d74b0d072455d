// Writes the start map "Bin/Maps/start.map" with the game's own map writer: a yard with four
// player starts, the markers "goal" and "exit" that the objective game mode leads the players
// to, two alternative gates in the dynamic groups "east" and "west" (the west gate stays when
// the east one goes), a map script with a synchronised variable, and the test map after it.
//   drovask-make-start-map <content folder>
#include "engine/graphics/image.h"
#include "game/game_classes.h"
#include "game/interactive_entity.h"
#include "net/network_entity_snapshot.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/objects/marker.h"
#include "world/objects/player_start.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
// Frames of the yard tileset, 8 to a row.
constexpr int GRASS = 0, GRASS_TUFT = 1, DIRT = 2, WALL = 8, SOLID = 15;
constexpr int WIDTH = 32, HEIGHT = 20, TILE = 16;

std::shared_ptr<TMapLayer> NewYardLayer(TMap& map)
{
    auto layer = std::make_shared<TMapLayer>();
    map.AddLayer(layer);
    layer->Resize(WIDTH, HEIGHT);
    return layer;
}

void WallTile(TMapTile& tile)
{
    tile.Frame = WALL;
    tile.CollisionFrame = SOLID;
    tile.CollisionMode = 0;
}

// An object with both boxes given, so that the editor reads back what is written.
template <class T>
std::shared_ptr<T> PlaceObject(const std::string& name, float x, float y, int width, int height)
{
    auto entity = NewEntity<T>();
    entity->Name = name;
    entity->X = x;
    entity->Y = y;
    entity->LayerIndex = 1;
    entity->CollisionBoxWidth = entity->BoundingBoxWidth = width;
    entity->CollisionBoxHeight = entity->BoundingBoxHeight = height;
    return entity;
}

std::shared_ptr<TInteractiveEntity> PlaceGate(const std::string& name, float x, float y, const std::string& group)
{
    auto gate = PlaceObject<TInteractiveEntity>(name, x, y, 16, 32);
    gate->DynamicGroup = group;
    gate->InteractDescription = "Hold Interact Key To Open The " + group + " Gate";
    gate->InteractPrice = 250;
    return gate;
}

void PlaceObjects()
{
    for (int index = 0; index < 4; ++index) {
        auto start = PlaceObject<TPlayerStart>("start" + std::to_string(index), 3 * TILE, (6 + 2 * index) * TILE, 0, 0);
        start->CollisionBoxX = 26, start->CollisionBoxY = 43, start->CollisionBoxWidth = 10, start->CollisionBoxHeight = 14;
        start->BoundingBoxX = 19, start->BoundingBoxY = 19, start->BoundingBoxWidth = 25, start->BoundingBoxHeight = 39;
        start->_playerID = index;
        start->_direction = 6;
        start->_mapStart = 1;
    }
    PlaceObject<TMarker>("goal", 15 * TILE, 9 * TILE, 16, 16);
    PlaceObject<TMarker>("exit", 29 * TILE, 9 * TILE, 16, 16);

    PlaceGate("east_gate", 22 * TILE, 3 * TILE, "east");
    PlaceGate("west_gate", 8 * TILE, 3 * TILE, "west")->ExceptDynamicGroups = "east";
    auto sign = PlaceObject<TInteractiveEntity>("yard_sign", 12 * TILE, 14 * TILE, 16, 16);
    sign->InteractDescription = "Read The Sign";
    sign->InteractPrice = 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    RegisterWorldClasses();
    RegisterWorldObjectClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    WorldServices().MapEditorRunning = 1;
    TMap map;
    map.Name = "Start Yard";
    map.Author = "Drovask";
    map.Comments = "Where a game begins: reach the goal, then get to the exit.";
    map.Tileset = std::make_shared<TImage>();
    map.Tileset->URL = "pak::Bin\\Config\\Tilesets\\yard.ini";
    map.GameModeName = "pak::Bin\\Config\\Game Modes\\Objective.mc";
    map.ScriptPath = "pak::Bin\\Maps\\start.mc";
    map.NextMapPath = "pak::Bin\\Maps\\test.map";
    map.StartScore = 1000;

    auto ground = NewYardLayer(map);
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y)
            ground->TileData.At(x, y)->Frame = y == 9 || y == 10 ? DIRT : ((x * 5 + y * 3) % 13 == 0 ? GRASS_TUFT : GRASS);

    auto walls = NewYardLayer(map);
    for (int x = 0; x < WIDTH; ++x) {
        WallTile(*walls->TileData.At(x, 0));
        WallTile(*walls->TileData.At(x, HEIGHT - 1));
    }
    for (int y = 0; y < HEIGHT; ++y) {
        WallTile(*walls->TileData.At(0, y));
        WallTile(*walls->TileData.At(WIDTH - 1, y));
    }
    for (int i = 0; i < 3; ++i) NewYardLayer(map);
    map.OnGet_Size();
    PlaceObjects();

    const std::string target = std::string(argv[1]) + "/Bin/Maps/start.map";
    if (!map.Save(target)) {
        std::fprintf(stderr, "could not write %s\n", target.c_str());
        return 1;
    }
    std::printf("wrote %s\n", target.c_str());
    map.Dispose();
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    return 0;
}
