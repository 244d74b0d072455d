#pragma once
// What the world natives need of the running game: the in-game state's events, map identity,
// objectives, objective line and inventory, and the fields of the interactive map objects
// (locks, switches, doors, pickups, zombies). The gameplay layer fills these in at start-up.
// Until it does, every entry does the least: no events are raised, the map has no identity,
// no objective can be made, nothing is held, and no object counts as a lock, switch, door,
// pickup or zombie (so natives given one report a null parameter).
#include "platform/object.h"
#include "script/runtime_value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TEntity;

// The fields of one objective that the natives edit in place.
struct TObjectiveFields {
    std::string& Description;
    std::vector<Ref<TEntity>>& Targets;
    int32_t& Changed;
};

struct TNativeGameServices {
    // The in-game state's TriggerEvent and InvokeScriptEvent.
    std::function<void(const std::string& event, const Ref<TEntity>& source)> TriggerEvent;
    std::function<void(const std::string& name, const std::vector<TRuntimeValue>& values)> InvokeScriptEvent;
    std::function<std::string()> MapUID;

    // A new objective with an empty description, no targets and Changed 1, appended to the
    // objective list; its fields, or nothing when the object is no objective.
    std::function<Ref<TObject>()> CreateObjective;
    std::function<std::optional<TObjectiveFields>(TObject& objective)> ObjectiveFields;
    std::function<Ref<TObject>()> CurrentObjective;
    std::function<void(const Ref<TObject>& objective)> SetCurrentObjective;
    std::function<void(const std::string& text, float alpha)> SetObjectiveHud;
    // The pickups players hold.
    std::function<std::vector<Ref<TEntity>>()> Inventory;

    // Map objects: a getter gives nothing and a setter false when the object is not of the
    // class it needs.
    std::function<std::optional<int32_t>(const TObject& lock)> LockUnlocked;
    std::function<bool(TObject& sw, int32_t used)> SetSwitchUsed;  // _used and _active
    std::function<bool(TObject& door, int32_t locked)> SetDoorLocked;
    std::function<bool(TObject& door, int32_t alwaysOpen)> SetDoorAlwaysOpen;
    // Sends the pickup's respawn world event.
    std::function<bool(TObject& pickup)> RespawnPickup;
    // Whether the entity is a pickup that is spawned now.
    std::function<bool(const TEntity& entity)> IsSpawnedPickup;
    std::function<std::optional<int32_t>(const TObject& zombie)> ZombieFrozen;
};

TNativeGameServices& NativeGameServices();
