// Writes the start map "Bin/Maps/start.map" (the default Game:StartMap) with the game's own map
// writer: a walled yard of five layers over the yard tileset with a map start for each of the
// four participants, facing the middle.
//   drovask-make-start-map <content folder>
#include "content/map_building.h"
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
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    RegisterWorldClasses();
    RegisterWorldObjectClasses();
    TMap map;
    map.Name = "Start Yard";
    map.Author = "Drovask";
    map.Comments = "A walled yard with a start for each of the four players.";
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
    for (int i = 0; i < 3; ++i) NewLayer(map, WIDTH, HEIGHT);
    map.OnGet_Size();
    PlaceStarts();
    return SaveAndRelease(map, argv[1], "start.map");
}
