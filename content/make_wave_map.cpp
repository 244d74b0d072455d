// Writes the wave map "Bin/Maps/wave.map", played after the start map: an open walled arena
// where the wave game mode sends its waves from four zombie zones in the corners and three
// ground spawn points away from the starts, with crates to dodge around, weapons mounted on the
// walls to buy and floor pickups that come back. North of the arena a locked door,
// "exit_door", closes the room of the exit, "exit"; the game mode opens it after the last
// wave, and the exit leads on to the objective map.
//   drovask-make-wave-map <content folder>
#include "content/shipped_map_pieces.h"
#include "game/objects/map_exit_trigger.h"
#include "game/restore_pickups.h"
#include "game/weapon_pickups.h"
#include "game/zombies/zombie_markers.h"

namespace {
using namespace map_building;
constexpr int WIDTH = 36, HEIGHT = 28;
// The exit room's south wall, its door's first column and the arena's middle.
constexpr int EXIT_WALL_ROW = 5, EXIT_DOOR_COLUMN = 16;
constexpr int MIDDLE_COLUMN = 18, MIDDLE_ROW = 15;

void BuildArena(TMapLayer& walls)
{
    WallRow(walls, EXIT_WALL_ROW, 1, WIDTH - 2, EXIT_DOOR_COLUMN, EXIT_DOOR_COLUMN + 3);
    CrateBlock(walls, 7, 9, 3, 2);
    CrateBlock(walls, 26, 9, 3, 2);
    CrateBlock(walls, 7, 20, 3, 2);
    CrateBlock(walls, 26, 20, 3, 2);
    CrateBlock(walls, 16, 22, 4, 1);
}

void PlaceExit()
{
    PlaceLockedDoor("exit_door", EXIT_DOOR_COLUMN, EXIT_WALL_ROW - 1);
    auto exit = PlaceOnTile<TMapExitTrigger>("exit", MIDDLE_COLUMN - 1, 2, 32, 32);
    exit->InteractDescription = "Leave Map";
    PlaceOnTile<TInsideMapMarker>("exit_room", 5, 2, 16, 16);
}

void PlaceZombieObjects()
{
    PlaceOnTile<TInsideMapMarker>("arena", 12, 12, 16, 16);
    PlaceZombieZone("zone_north_west", 2, 7, 4000);
    PlaceZombieZone("zone_north_east", WIDTH - 4, 7, 4000);
    PlaceZombieZone("zone_south_west", 2, HEIGHT - 4, 4000);
    PlaceZombieZone("zone_south_east", WIDTH - 4, HEIGHT - 4, 4000);
    // Ground zombies rise at a spawn point whenever one lies within reach of a player, and on any
    // tile in reach otherwise, right beside a player too: every start has the west point in
    // reach, and no point lies closer to a start than 216 pixels (some eight seconds of a
    // zombie's walk).
    PlaceOnTile<TGroundZombieSpawnPoint>("rise_west", 3, MIDDLE_ROW, 32, 32);
    PlaceOnTile<TGroundZombieSpawnPoint>("rise_north_east", WIDTH - 3, 7, 32, 32);
    PlaceOnTile<TGroundZombieSpawnPoint>("rise_south_east", WIDTH - 3, HEIGHT - 4, 32, 32);
}

void PlaceSupplies()
{
    // Mounted on the walls, to buy: farther apart than their reach.
    PlacePickupOnTile<TUziPickup>(2, 12, 1);
    PlacePickupOnTile<TDoubleBarrelShotgunPickup>(WIDTH - 3, 12, 1);
    PlacePickupOnTile<TFlamethrowerPickup>(2, 18, 1);
    PlacePickupOnTile<TFreezeRayPickup>(WIDTH - 3, 18, 1);
    PlacePickupOnTile<TFreezeAmmoPickup>(12, HEIGHT - 3, 1);
    PlacePickupOnTile<TTripminePickup>(24, HEIGHT - 3, 1);
    // On the floor, back after twenty seconds.
    PlacePickupOnTile<TNachosPickup>(12, 11, 0, 20000);
    PlacePickupOnTile<TMediumArmourPickup>(24, 11, 0, 20000);
    PlacePickupOnTile<TPillContainerPickup>(12, 19, 0, 20000);
    PlacePickupOnTile<TPillPickup>(24, 19, 0, 20000);
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = PrepareContentFolder(argc, argv);
    if (folder.empty()) return 2;
    TMap map;
    map.Name = "Holdout";
    map.Author = "Drovask";
    map.Comments = "Hold the arena through five waves, then leave through the north door.";
    map.GameModeName = "pak::Bin\\Config\\Game Modes\\Wave.mc";
    map.NextMapPath = "pak::Bin\\Maps\\objective.map";
    map.BGMPath = "pak::Bin\\Audio\\BGM\\waves.it";
    map.StartScore = 500;
    map.SpawnFodderZombies = 0;
    auto walls = BuildWalledYard(map, WIDTH, HEIGHT);
    BuildArena(*walls);
    PlaceFourStarts(MIDDLE_COLUMN, MIDDLE_ROW);
    PlaceExit();
    PlaceZombieObjects();
    PlaceSupplies();
    return SaveAndRelease(map, folder, "wave.map");
}
