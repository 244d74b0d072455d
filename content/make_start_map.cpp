// Writes the start map "Bin/Maps/start.map" (the default Game:StartMap) with the game's own map
// writer: a walled yard of five layers over the yard tileset with a map start for each of the
// four participants, facing the middle; the markers "goal" and "exit" that the objective game
// mode leads the players to; two alternative gates, locked doors bought open, in the dynamic
// groups "east" and "west" (the west gate stays when the east one goes); a map script with a
// synchronised variable that also raises the zombies' difficulty over time, keeps few up at once
// until it first does, sends away the zombies near a player who comes in and holds new ones back
// for a few seconds after; and the wave map after it. South of the first start a kerb can be
// jumped down. Play happens on layer 2, where zombies live: its walls close the
// yard into one inside area with a house in the south east, entered through two boarded
// windows and a door of crates; zombies come from a zone in the west and three ground spawn
// points, and fodder zombies stay out of the house. East of the first start lie floor pickups (health,
// armour, a shotgun, two keys, a keycard and a bag) and on the way from the goal to the exit a
// medipack, all coming back after five seconds, and in
// the west, south and in the house mounted weapons and ammo to buy; a turret to set down is
// sold north of the goal. Doors, switches, triggers,
// a spawn chamber and the exit come from content/gameplay_objects.h. Machines and traps: in the
// north an ammo crate, a lock that opens the gate beside it (through the map script), and a
// lever that turns a flame trap on for a while; two server turrets south of the goal guard it,
// held facing south, away from the starts and the players' way; east of the goal stand a
// barrel of each destroy effect and a wooden crate; the south-west corner burns. A survivor
// waits in the west to be led to its safe zone in the middle of the yard. In the north-east
// corner stand a soda and a food vending machine; north-east of the safe zone a chest, and
// by the exit a chest opened with a chest key, with two chest keys between them.
//   drovask-make-start-map <content folder>
#include "content/gameplay_objects.h"
#include "content/map_building.h"
#include "content/shipped_map_pieces.h"
#include "engine/app_args.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "game/carried_pickups.h"
#include "game/game_classes.h"
#include "game/interactive_entity.h"
#include "engine/graphics/image.h"
#include "game/objects/ammo_crate.h"
#include "game/objects/chest.h"
#include "game/objects/damage_zone.h"
#include "game/objects/destroyable.h"
#include "game/objects/lock.h"
#include "game/objects/projectile_spawner.h"
#include "game/objects/turret.h"
#include "game/objects/vending_machine.h"
#include "game/objects/survivor.h"
#include "game/objects/zombie_barricade.h"
#include "game/zombies/zombie_markers.h"
#include "game/zombies/zombie_zone.h"
#include "game/restore_pickups.h"
#include "game/weapon_pickups.h"
#include "net/network_entity_snapshot.h"
#include "world/area_classes.h"
#include "world/map_markers.h"
#include "world/objects/marker.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <cstdio>
#include <filesystem>

namespace {
using namespace map_building;
constexpr int WIDTH = 32, HEIGHT = 24;  // in tiles of TILE pixels; play happens on PLAY_LAYER
// The house: the column of its west wall and the row of its north wall, its last column and row
// inside (the yard's outer wall closes it to the east and south), the two window rows in its
// west wall and its door column in the north wall.
constexpr int HOUSE_LEFT = 21, HOUSE_RIGHT = 30, HOUSE_TOP = 15, HOUSE_BOTTOM = 22;
constexpr int WINDOW_ROWS[] = {17, 20};
constexpr int DOOR_COLUMN = 26;
constexpr int32_t GATE_PRICE = 250;

// Participant id, position in tiles, facing (an index of the eight directions).
struct TStartSpot {
    int PlayerID, Column, Row, Direction;
};
constexpr TStartSpot START_SPOTS[] = {{0, 4, 4, 4}, {1, 27, 4, 5}, {2, 4, 19, 1}, {3, 27, 19, 2}};

void PlaceStarts()
{
    for (const TStartSpot& spot : START_SPOTS) {
        auto start = PlaceStart(static_cast<float>(spot.Column * TILE), static_cast<float>(spot.Row * TILE),
                                PLAY_LAYER, spot.PlayerID, spot.Direction);
        start->Name = "start_" + std::to_string(spot.PlayerID);
    }
}

template <class T>
std::shared_ptr<T> PlaceNamed(const std::string& name, int column, int row, int width, int height)
{
    auto entity = Place<T>(static_cast<float>(column * TILE), static_cast<float>(row * TILE), PLAY_LAYER, width, height);
    entity->Name = name;
    return entity;
}

void PlaceObjectives()
{
    PlaceNamed<TMarker>("goal", 15, 12, 16, 16);
    PlaceNamed<TMarker>("exit", 29, 12, 16, 16);
    // Each gate is a door that stays locked until a player pays its price; then it opens for
    // everybody whenever somebody comes near. The west one stands between the first start and
    // the ammo crate, the east one between the trap lever and the vending machines, each clear
    // of what stands beside it.
    auto east = PlaceDoor("east_gate", 368, 54, PLAY_LAYER);
    east->DynamicGroup = "east";
    east->InteractPrice = GATE_PRICE;
    auto west = PlaceDoor("west_gate", 80, 44, PLAY_LAYER);
    west->DynamicGroup = "west";
    west->ExceptDynamicGroups = "east";
    west->InteractPrice = GATE_PRICE;
    auto sign = PlaceNamed<TInteractiveEntity>("yard_sign", 12, 16, 16, 16);
    sign->InteractDescription = "Read The Sign";
    sign->InteractPrice = 0;
}
// The house's walls, with gaps for the windows and the door.
void BuildHouse(TMapLayer& walls)
{
    for (int x = HOUSE_LEFT; x <= HOUSE_RIGHT; ++x)
        if (x != DOOR_COLUMN) Wall(*walls.TileData.At(x, HOUSE_TOP), WALL);
    for (int y = HOUSE_TOP; y <= HOUSE_BOTTOM; ++y) {
        const bool window = y == WINDOW_ROWS[0] || y == WINDOW_ROWS[1];
        if (!window) Wall(*walls.TileData.At(HOUSE_LEFT, y), WALL);
    }
}

void PlaceZombieObjects()
{
    PlaceNamed<TInsideMapMarker>("yard_area", 10, 10, 16, 16);
    for (const int row : WINDOW_ROWS) {
        auto window = PlaceNamed<TZombieBarricade>("window_" + std::to_string(row), HOUSE_LEFT, row - 1, 32, 32);
        window->X -= 8;
        window->ZoneSeperator = 0;
        window->InteractRadius = TZombieBarricade::LOADED_INTERACT_RADIUS;
    }
    auto door = PlaceNamed<THumanBarricade>("house_door", DOOR_COLUMN - 1, HOUSE_TOP - 1, 32, 32);
    door->InteractPrice = 500;
    // The house's whole inside, from its walls to the yard's outer wall.
    PlaceNamed<TNoFodderZombieZone>("house_floor", HOUSE_LEFT + 1, HOUSE_TOP + 1, (HOUSE_RIGHT - HOUSE_LEFT) * TILE,
                                    (HOUSE_BOTTOM - HOUSE_TOP) * TILE);
    struct TZoneSpot {
        int Column, Row;
    };
    // The zone raises zombies only while every player is at least 160 pixels from it, so not
    // beside a player who has just come in at a start.
    auto spawner = PlaceNamed<TZombieZone>("zone_2", 2, 10, 32, 32);
    spawner->_minimumDistance = 160;
    spawner->_maximumDistance = 400;
    spawner->_spawnInterval = 6000;
    spawner->_spawnChance = 2;
    // Ground zombies rise at a spawn point rather than on a tile whenever a point lies within
    // reach of a player, and tiles may lie right beside one: every start has a point in reach,
    // and none lies closer to a start than 168 pixels (about six seconds of a zombie's walk).
    // The northern one lies east of the lock's gate, clear of its picture, which the closed gate
    // fills, and out of the reach of the turrets south of the goal.
    for (const TZoneSpot point : {TZoneSpot{18, 1}, TZoneSpot{14, 10}, TZoneSpot{15, 16}})
        PlaceNamed<TGroundZombieSpawnPoint>("rise_" + std::to_string(point.Column), point.Column, point.Row, 32, 32);
}

// Floor pickups come back five seconds after they are taken.
constexpr int32_t PICKUP_RESPAWN_MS = 5000;

template <class T>
std::shared_ptr<T> PlacePickup(int column, int row, int32_t mounted)
{
    return PlacePickupOnTile<T>(column, row, mounted, PICKUP_RESPAWN_MS);
}

void PlacePickups()
{
    PlacePickup<TDrinkPickup>(8, 6, 0);
    PlacePickup<TSmallArmourPickup>(10, 6, 0);
    PlacePickup<TShotgunPickup>(12, 6, 0);
    PlacePickup<TMedipackPickup>(19, 6, 0);
    PlacePickup<TLargeArmourPickup>(21, 6, 0);
    PlacePickup<TKeyPickup>(9, 10, 0);
    PlacePickup<TKeyPickup>(11, 10, 0);
    auto keycard = PlacePickup<TKeycardPickup>(13, 10, 0);
    keycard->_colour = 1;
    keycard->OnSet_Colour();
    PlacePickup<TBagPickup>(19, 10, 0);
    // On the way from the goal to the exit.
    PlacePickup<TMedipackPickup>(20, 12, 0);
    // Mounted ones stand farther apart than their reach, clear of the sign and the goal.
    PlacePickup<TShotgunPickup>(2, 13, 1);
    PlacePickup<TUziPickup>(6, 13, 1);
    PlacePickup<TMagnumPickup>(10, 13, 1);
    // West of the card door, out of its reach and the sign's.
    PlacePickup<TMedipackPickup>(8, 18, 1);
    // Between the turret south of the goal and the house's northern window, clear of both.
    PlacePickup<TGrenadeLauncherPickup>(19, 16, 1);
    PlacePickup<TExplosiveAmmoPickup>(23, 17, 1);
    PlacePickup<TIncendiaryAmmoPickup>(27, 18, 1);
    // North of the goal, between the lock's gate and the flame trap's column.
    PlacePickup<TTurretPickup>(16, 4, 1);
}
void PlaceMachines()
{
    PlaceNamed<TAmmoCrate>("north_ammo", 9, 2, 32, 32)->SetUpBody();
    PlaceNamed<TLock>("gate_lock", 12, 2, 24, 24);
    PlaceDoor("lock_gate", 14 * TILE, 1 * TILE, PLAY_LAYER);

    auto trap = PlaceNamed<TProjectileSpawner>("flame_trap", 19, 1, 32, 32);
    trap->_weaponName = "Flamethrower";
    trap->_direction = 3;  // south, down the column between the floor pickups
    auto lever = PlaceObject<TSwitch>("trap_lever", 21 * TILE, 4 * TILE, PLAY_LAYER, 32, 32);
    lever->Event = "flame_trap";
    lever->InteractDescription = "Pull The Trap Lever";
    lever->InteractPrice = 0;
    lever->InteractDelay = 5000;

    // South of the goal, beside the barrels, each held facing south: their shots, which hurt
    // players too, fly into the yard's south middle and never cross a start or the way from a
    // start to the goal and on to the exit. The turret's picture is wider than what it draws.
    struct TTurretSpot {
        float X, Y;
    };
    for (const TTurretSpot spot : {TTurretSpot{208, 216}, TTurretSpot{264, 240}}) {
        auto turret = PlaceObject<TTurret>("goal_turret_" + std::to_string(static_cast<int>(spot.X)), spot.X, spot.Y,
                                           PLAY_LAYER, 21, 17);
        turret->_controller = TTurret::SERVER_CONTROLLER;
        turret->_direction = 3;  // south
        turret->_stationary = 1;
        turret->CollisionBoxX = 14, turret->CollisionBoxY = 24;
        turret->BoundingBoxWidth = 48, turret->BoundingBoxHeight = 40;
    }

    struct TBarrelKind {
        const char* Name;
        const char* Picture;
        int32_t Effect, Gibs, Width, Height;
    };
    const TBarrelKind barrels[] = {
        {"barrel_explode", "Default", TDestroyable::EFFECT_EXPLODE, 1, 24, 32},
        {"barrel_fire", "barrel_fire", TDestroyable::EFFECT_FIRE, 1, 24, 32},
        {"barrel_smoke", "barrel_smoke", TDestroyable::EFFECT_SMOKE, 1, 24, 32},
        {"wooden_crate", "crate", TDestroyable::EFFECT_NONE, 2, 28, 28},
    };
    int column = 16;
    for (const TBarrelKind& kind : barrels) {
        auto barrel = PlaceNamed<TDestroyable>(kind.Name, column, 13, kind.Width, kind.Height);
        barrel->Image = LoadINIImage(std::string("pak::Bin\\Graphics\\Objects\\Destroyable\\") + kind.Picture + ".ini");
        barrel->_damageType = kind.Effect;
        barrel->_gibEffect = kind.Gibs;
        barrel->_health = barrel->_startHealth = 20;
        column += 2;
    }

    auto fire = PlaceNamed<TDamageZone>("burning_corner", 1, 21, 32, 32);
    fire->_range = TDamageZone::RECTANGLE;
    fire->_lifetime = -1;
}

void PlaceShopsAndChests()
{
    PlaceObject<TSodaVendingMachine>("soda_machine", 412, 16, PLAY_LAYER, 40, 56);
    PlaceObject<TFoodVendingMachine>("food_machine", 456, 16, PLAY_LAYER, 40, 56);
    // North of the way from the goal to the exit, between the survivor's safe zone and the
    // chamber's checkpoint: on the way it held up players whom zombies had caught up with.
    auto plainChest = PlaceObject<TChest>("plain_chest", 360, 112, PLAY_LAYER, 32, 32);
    plainChest->_lootType = "Standard";
    plainChest->SetUpBody();
    auto keyChest = PlaceNamed<TChest>("key_chest", 25, 13, 32, 32);
    keyChest->_lootType = "Standard";
    keyChest->_requireKey = 1;
    keyChest->SetUpBody();
    PlacePickup<TChestKeyPickup>(23, 12, 0);
    PlacePickup<TChestKeyPickup>(24, 12, 0);
}

// The survivor in the west, under the kerb: far enough north of the mounted Uzi that a player
// asking it to follow is out of the Uzi's reach (its feet, where it is asked, stood within the
// Uzi's reach). Its safe zone, four tiles square, north east of the goal, clear of the turrets
// and barrels.
void PlaceSurvivor()
{
    PlaceNamed<TSurvivor>("yard_survivor", 6, 9, 32, 32);
    PlaceNamed<TSurvivorSafeZone>("survivor_safe_zone", 18, 9, 64, 64);
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = PrepareContentFolder(argc, argv);
    if (folder.empty()) return 2;
    TMap map;
    map.Name = "Start Yard";
    map.Author = "Drovask";
    map.Comments = "Where a game begins: reach the goal, then get to the exit.";
    map.GameModeName = "pak::Bin\\Config\\Game Modes\\Objective.mc";
    map.ScriptPath = "pak::Bin\\Maps\\start.mc";
    map.NextMapPath = "pak::Bin\\Maps\\wave.map";
    // A newcomer who dies past the checkpoint comes back there: a death costs 1000, and 2.5 s
    // later the chamber asks its price of 500 and 750 more, so 3000 leaves room to buy a little
    // first.
    map.StartScore = 3000;
    UseYardTileset(map);

    auto ground = NewLayer(map, WIDTH, HEIGHT);
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const bool path = y == HEIGHT / 2 || x == WIDTH / 2;
            ground->TileData.At(x, y)->Frame = path ? DIRT : ((x * 5 + y * 3) % 13 == 0 ? GRASS_TUFT : GRASS);
        }
    }
    NewLayer(map, WIDTH, HEIGHT);
    auto walls = NewLayer(map, WIDTH, HEIGHT);
    WallAround(*walls, WIDTH, HEIGHT);
    for (int x = 13; x <= 18; ++x) Wall(*walls->TileData.At(x, 7), CRATE);
    LedgeRow(*walls, 8, 2, 7);
    BuildHouse(*walls);
    for (int i = 0; i < 2; ++i) NewLayer(map, WIDTH, HEIGHT);
    map.OnGet_Size();
    PlaceStarts();
    PlaceObjectives();
    PlaceZombieObjects();
    PlaceYardDoorsAndTriggers(PLAY_LAYER);
    PlacePickups();
    PlaceMachines();
    PlaceShopsAndChests();
    PlaceSurvivor();
    return SaveAndRelease(map, folder, "start.map");
}
