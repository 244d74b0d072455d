#pragma once
// The objects players use on the shipped maps, shared by the map generators: on the start yard
// a note trigger, a lever and a pressure plate that open a door through its name, a door blown
// open by explosives, a keycard door for the yard's blue keycard, a spawn chamber that a
// trigger makes the checkpoint, a teleport pad, the exit and a change trigger to the courtyard,
// which has one back.
#include "content/map_building.h"
#include "engine/graphics/image.h"
#include "game/objects/door.h"
#include "game/objects/map_exit_trigger.h"
#include "game/objects/spawn_chamber.h"
#include "game/objects/switch.h"
#include "game/objects/trigger.h"

#include <string>

namespace map_building {

template <class T>
std::shared_ptr<T> PlaceObject(const std::string& name, float x, float y, int layer, int width, int height)
{
    auto entity = Place<T>(x, y, layer, width, height);
    entity->Name = name;
    return entity;
}

// A trigger area of the given size, judged on the machine remote names (0 client, 1 host).
inline std::shared_ptr<TTrigger> PlaceTriggerArea(const std::string& name, float x, float y, int layer, int width,
                                                  int height, int32_t remote)
{
    auto trigger = PlaceObject<TTrigger>(name, x, y, layer, width, height);
    trigger->BoundingBoxX = trigger->BoundingBoxY = 0;
    trigger->_direction = TTrigger::ANY_DIRECTION;
    trigger->_remote = remote;
    return trigger;
}

// A locked door as the editor places one: its bounding box is its whole picture and its
// collision box what its closed leaf draws, as every new door's. Both are stored, so a map
// author's save writes the door as the game reads it. Saved solid, so that path searches go
// round it while it stays closed.
inline std::shared_ptr<TDoor> PlaceDoor(const std::string& name, float x, float y, int layer)
{
    auto door = NewEntity<TDoor>();
    door->Name = name;
    door->X = x;
    door->Y = y;
    door->LayerIndex = layer;
    if (door->Image) {
        door->BoundingBoxWidth = door->Image->Width;
        door->BoundingBoxHeight = door->Image->Height;
    }
    door->IsSolid = 1;
    door->_locked = 1;
    return door;
}

// A point where every player together travels to the named shipped map.
inline std::shared_ptr<TMapChangeTrigger> PlaceTravelTrigger(const std::string& name, float x, float y, int layer,
                                                             const std::string& mapFile,
                                                             const std::string& description)
{
    auto travel = PlaceObject<TMapChangeTrigger>(name, x, y, layer, 32, 32);
    travel->_mapFile = mapFile;
    travel->InteractDescription = description;
    return travel;
}

inline void PlaceYardDoorsAndTriggers(int layer)
{
    auto note = PlaceTriggerArea("west_room_note", 16, 176, layer, 96, 32, TTrigger::REMOTE_CLIENT);
    note->_effect = TTrigger::EFFECT_SHOWMESSAGE;
    note->_messageText = "The west door is locked. The lever opens it for a while; standing on the plate holds it open.";

    auto lever = PlaceObject<TSwitch>("yard_lever", 32, 200, layer, 32, 32);
    lever->Event = "yard_door";
    lever->InteractDescription = "Pull The Lever";
    lever->InteractPrice = 0;
    lever->InteractDelay = 15000;
    auto plate = PlaceObject<TSwitch>("yard_plate", 80, 200, layer, 32, 32);
    plate->Event = "yard_door";
    plate->_cause = TSwitch::CAUSE_PRESSURE;
    plate->_instant = 1;
    plate->InteractPrice = 0;
    PlaceDoor("yard_door", 32, 240, layer);

    auto blast = PlaceDoor("blast_door", 224, 288, layer);
    blast->_explodeToOpen = 1;
    auto card = PlaceDoor("card_door", 144, 320, layer);
    card->_keyCodeColour = 1;  // the blue keycard lying in the yard

    auto chamber = PlaceObject<TSpawnChamber>("yard_chamber", 416, 144, layer, 64, 40);
    chamber->InteractPrice = 500;
    auto checkpoint = PlaceTriggerArea("chamber_checkpoint", 400, 128, layer, 96, 80, TTrigger::REMOTE_HOST);
    checkpoint->_effect = TTrigger::EFFECT_CHECKPOINT;
    checkpoint->_checkpointSpawnName = "yard_chamber";

    auto pad = PlaceTriggerArea("teleport_pad", 304, 304, layer, 32, 32, TTrigger::REMOTE_CLIENT);
    pad->_effect = TTrigger::EFFECT_TELEPORT;
    pad->_teleportPlayerStart = "behind_the_chamber";
    auto target = PlaceStart(420, 60, layer, 0, 3);
    target->Name = "behind_the_chamber";
    target->_mapStart = 0;

    auto exit = PlaceObject<TMapExitTrigger>("yard_exit", 448, 208, layer, 32, 32);
    exit->InteractDescription = "Leave Map";
    PlaceTravelTrigger("to_courtyard", 352, 16, layer, "courtyard", "Travel To The Courtyard");
}

}  // namespace map_building
