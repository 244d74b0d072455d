// Writes the start map "Bin/Maps/start.map" (the default Game:StartMap) with the game's own map
// writer: a walled yard of five layers over the yard tileset with a map start for each of the
// four participants, facing the middle; the markers "goal" and "exit" that the objective game
// mode leads the players to; two alternative gates in the dynamic groups "east" and "west" (the
// west gate stays when the east one goes); a map script with a synchronised variable; and the
// test map after it. South of the first start a kerb can be jumped down. Doors, switches,
// triggers, a spawn chamber and the exit come from content/gameplay_objects.h.
//   drovask-make-start-map <content folder>
#include "content/gameplay_objects.h"
#include "content/map_building.h"
#include "game/game_classes.h"
#include "game/interactive_entity.h"
#include "net/network_entity_snapshot.h"
#include "world/objects/marker.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <cstdio>

namespace {
using namespace map_building;
constexpr int WIDTH = 32, HEIGHT = 24, TILE = 16;

// Participant id, position in tiles, facing (an index of the eight directions).
struct TStartSpot {
    int PlayerID, Column, Row, Direction;
};
constexpr TStartSpot START_SPOTS[] = {{0, 4, 4, 4}, {1, 27, 4, 5}, {2, 4, 19, 1}, {3, 27, 19, 2}};

void PlaceStarts()
{
    for (const TStartSpot& spot : START_SPOTS) {
        auto start = PlaceStart(static_cast<float>(spot.Column * TILE), static_cast<float>(spot.Row * TILE), 1,
                                spot.PlayerID, spot.Direction);
        start->Name = "start_" + std::to_string(spot.PlayerID);
    }
}

template <class T>
std::shared_ptr<T> PlaceNamed(const std::string& name, int column, int row, int width, int height)
{
    auto entity = Place<T>(static_cast<float>(column * TILE), static_cast<float>(row * TILE), 1, width, height);
    entity->Name = name;
    return entity;
}

void PlaceObjectives()
{
    PlaceNamed<TMarker>("goal", 15, 12, 16, 16);
    PlaceNamed<TMarker>("exit", 29, 12, 16, 16);
    auto east = PlaceNamed<TInteractiveEntity>("east_gate", 24, 3, 16, 32);
    east->DynamicGroup = "east";
    east->InteractDescription = "Hold Interact Key To Open The East Gate";
    east->InteractPrice = 250;
    auto west = PlaceNamed<TInteractiveEntity>("west_gate", 7, 3, 16, 32);
    west->DynamicGroup = "west";
    west->ExceptDynamicGroups = "east";
    west->InteractDescription = "Hold Interact Key To Open The West Gate";
    west->InteractPrice = 250;
    auto sign = PlaceNamed<TInteractiveEntity>("yard_sign", 12, 16, 16, 16);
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
    TMap map;
    map.Name = "Start Yard";
    map.Author = "Drovask";
    map.Comments = "Where a game begins: reach the goal, then get to the exit.";
    map.GameModeName = "pak::Bin\\Config\\Game Modes\\Objective.mc";
    map.ScriptPath = "pak::Bin\\Maps\\start.mc";
    map.NextMapPath = "pak::Bin\\Maps\\test.map";
    map.StartScore = 1000;
    UseYardTileset(map);

    auto ground = NewLayer(map, WIDTH, HEIGHT);
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const bool path = y == HEIGHT / 2 || x == WIDTH / 2;
            ground->TileData.At(x, y)->Frame = path ? DIRT : ((x * 5 + y * 3) % 13 == 0 ? GRASS_TUFT : GRASS);
        }
    }
    auto walls = NewLayer(map, WIDTH, HEIGHT);
    WallAround(*walls, WIDTH, HEIGHT);
    for (int x = 13; x <= 18; ++x) Wall(*walls->TileData.At(x, 7), CRATE);
    LedgeRow(*walls, 8, 2, 7);
    for (int i = 0; i < 3; ++i) NewLayer(map, WIDTH, HEIGHT);
    map.OnGet_Size();
    PlaceStarts();
    PlaceObjectives();
    PlaceYardDoorsAndTriggers(1);
    return SaveAndRelease(map, argv[1], "start.map");
}
