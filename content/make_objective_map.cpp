// Writes the objective map "Bin/Maps/objective.map", the last map of the game, played after the
// wave map. Three parts from north to south, each opened by the one before:
//  - the start yard: a key lies behind the crates of a shed, a baseball bat in the open; a
//    padlock, "gate_lock", beside the gate opens the gate door "gate_door" (the map script does
//    it when the lock opens);
//  - the middle yard, where zombies come from two zones, the ground and the fodder crowd, with a
//    fuel drum that explodes, and guns and a turret to buy: a lever, "store_lever", opens the
//    store's door "store_door" for good;
//  - in the south, the store, where the red keycard "store_keycard" lies and a survivor waits,
//    and beside it the exit room behind the red keycard door "card_door", holding the exit
//    "exit" and the survivor's safe zone.
// The map script (Bin/Maps/objective.mc) gives the objective game mode these steps in order.
// A chest waits in the store's south-west corner.
//   drovask-make-objective-map <content folder>
#include "content/shipped_map_pieces.h"
#include "game/carried_pickups.h"
#include "game/objects/chest.h"
#include "game/objects/destroyable.h"
#include "game/objects/lock.h"
#include "game/objects/map_exit_trigger.h"
#include "game/objects/survivor.h"
#include "game/objects/switch.h"
#include "game/restore_pickups.h"
#include "game/weapon_pickups.h"
#include "game/zombies/zombie_markers.h"

namespace {
using namespace map_building;
constexpr int WIDTH = 32, HEIGHT = 44;
// The walls between the parts, the door gaps in them (four columns each) and the wall that
// splits the south into the store (west) and the exit room (east).
constexpr int GATE_ROW = 13, GATE_COLUMN = 14;
constexpr int SOUTH_ROW = 27, STORE_DOOR_COLUMN = 4, CARD_DOOR_COLUMN = 22;
constexpr int SPLIT_COLUMN = 15;
constexpr int RED_KEYCARD = 0;

void BuildWalls(TMapLayer& walls)
{
    WallRow(walls, GATE_ROW, 1, WIDTH - 2, GATE_COLUMN, GATE_COLUMN + 3);
    for (int x = 1; x <= WIDTH - 2; ++x) {
        const bool storeGap = x >= STORE_DOOR_COLUMN && x <= STORE_DOOR_COLUMN + 3;
        const bool cardGap = x >= CARD_DOOR_COLUMN && x <= CARD_DOOR_COLUMN + 3;
        if (!storeGap && !cardGap) Wall(*walls.TileData.At(x, SOUTH_ROW), WALL);
    }
    WallColumn(walls, SPLIT_COLUMN, SOUTH_ROW + 1, HEIGHT - 2);
    // The shed in the start yard's north east, open to the south west.
    CrateBlock(walls, 22, 2, 1, 8);
    CrateBlock(walls, 23, 9, 5, 1);
    // Cover in the middle yard.
    CrateBlock(walls, 8, 18, 2, 3);
    CrateBlock(walls, 22, 20, 3, 2);
}

void PlaceStartYard()
{
    PlaceFourStarts(8, 6);
    PlaceOnTile<TInsideMapMarker>("start_yard", 3, 3, 16, 16);
    auto key = PlacePickupOnTile<TKeyPickup>(26, 4, 0);
    key->Name = "shed_key";
    PlaceOnTile<TLock>("gate_lock", GATE_COLUMN + 5, GATE_ROW - 2, 24, 24);
    PlaceLockedDoor("gate_door", GATE_COLUMN, GATE_ROW - 1);
    PlacePickupOnTile<TSmallArmourPickup>(4, 10, 0, 30000);
    PlacePickupOnTile<TBaseballBatPickup>(12, 3, 0, 30000);
}

void PlaceMiddleYard()
{
    PlaceOnTile<TInsideMapMarker>("middle_yard", 12, 16, 16, 16);
    PlaceZombieZone("zone_west", 2, 15, 6000);
    PlaceZombieZone("zone_east", WIDTH - 4, 24, 6000);
    PlaceOnTile<TGroundZombieSpawnPoint>("rise_middle", 16, 21, 32, 32);
    auto lever = PlaceOnTile<TSwitch>("store_lever", 2, 21, 32, 32);
    lever->Event = "script::StoreLever";
    lever->InteractDescription = "Pull The Lever";
    lever->InteractPrice = 0;
    lever->_oneUseOnly = 1;
    PlaceOnTile<TDestroyable>("fuel_drum", 18, 17, 16, 16);
    PlacePickupOnTile<TScatterGunPickup>(28, 16, 1);
    PlacePickupOnTile<TStickyLauncherPickup>(12, 25, 1);
    PlacePickupOnTile<TTurretPickup>(28, 20, 1);
    PlacePickupOnTile<TDrinkPickup>(20, 24, 0, 20000);
}

void PlaceSouth()
{
    PlaceLockedDoor("store_door", STORE_DOOR_COLUMN, SOUTH_ROW - 1);
    auto cardDoor = PlaceLockedDoor("card_door", CARD_DOOR_COLUMN, SOUTH_ROW - 1);
    cardDoor->_keyCodeColour = RED_KEYCARD;
    PlaceOnTile<TInsideMapMarker>("store", 3, 32, 16, 16);
    auto keycard = PlacePickupOnTile<TKeycardPickup>(8, 36, 0);
    keycard->Name = "store_keycard";
    keycard->_colour = RED_KEYCARD;
    keycard->OnSet_Colour();
    PlacePickupOnTile<TRocketLauncherPickup>(12, 40, 1);
    // A survivor waits in the store, to be escorted to the safe zone in the exit room; a chest
    // of the standard loot stands in the store's south-west corner.
    auto chest = PlaceOnTile<TChest>("store_chest", 3, 40, 32, 32);
    chest->_lootType = "Standard";
    chest->SetUpBody();
    PlaceOnTile<TSurvivor>("store_survivor", 10, 34, 32, 32);
    PlaceOnTile<TSurvivorSafeZone>("exit_safe_zone", 18, 36, 64, 64);
    PlaceOnTile<TInsideMapMarker>("exit_room", 18, 32, 16, 16);
    auto exit = PlaceOnTile<TMapExitTrigger>("exit", 24, 38, 32, 32);
    exit->InteractDescription = "Leave Map";
    PlacePickupOnTile<TMedipackPickup>(20, 40, 0, 0);
    PlacePickupOnTile<TRPCPickup>(29, 33, 1);
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = PrepareContentFolder(argc, argv);
    if (folder.empty()) return 2;
    TMap map;
    map.Name = "The Compound";
    map.Author = "Drovask";
    map.Comments = "Find the key, open the gate, power the store, take the keycard and get out.";
    map.GameModeName = "pak::Bin\\Config\\Game Modes\\Objective.mc";
    map.ScriptPath = "pak::Bin\\Maps\\objective.mc";
    // The last map: its exit ends the game.
    map.NextMapPath = "";
    map.BGMPath = "pak::Bin\\Audio\\BGM\\compound.it";
    map.StartScore = 500;
    auto walls = BuildWalledYard(map, WIDTH, HEIGHT);
    BuildWalls(*walls);
    PlaceStartYard();
    PlaceMiddleYard();
    PlaceSouth();
    return SaveAndRelease(map, folder, "objective.map");
}
