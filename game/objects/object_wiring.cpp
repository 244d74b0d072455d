/*
 * Connects the map objects to the hook tables through which other code reaches them. Each hook
 * receives a general entity or object and tests its class when called, so passing the wrong kind
 * gives false, no value or no action. Chambers, switches and doors are cast to their C++ classes,
 * while keys, keycards and zombies are recognised by registered class name and read by field name.
 */
#include "game/objects/object_wiring.h"

#include "game/object_hooks.h"
#include "game/objects/door.h"
#include "game/objects/key_hooks.h"
#include "game/objects/lock.h"
#include "game/objects/placeable_projectile.h"
#include "game/objects/spawn_chamber.h"
#include "game/objects/survivor.h"
#include "game/objects/switch.h"
#include "game/objects/turret.h"
#include "platform/reflection.h"
#include "net/network_client.h"
#include "script/natives/native_game_services.h"

namespace {

// Whether the entity's class is (or extends) the named class, when that class is registered.
bool IsOfClass(const TEntity& entity, const char* className)
{
    // The name is looked up at each call, so a class registered after the wiring is still found.
    const TTypeId* wanted = TTypeId::ForName(className);
    const TTypeId* type = TTypeId::ForObject(entity);
    return wanted && type && type->ExtendsType(wanted);
}

// An int field of the entity's record when its class is (or extends) the named class.
std::optional<int32_t> RecordInt(const TEntity& entity, const char* className, const char* field)
{
    const TTypeId* type = TTypeId::ForObject(entity);
    // IsOfClass is false for an entity without a type, so type is not null past this line.
    if (!IsOfClass(entity, className)) return std::nullopt;
    const auto* found = type->FindField(field);
    if (!found) return std::nullopt;
    return found->GetInt(entity);
}

}  // namespace

void WireGameObjects()
{
    WireTurretServices();
    WirePlaceableServices();
    WireLockServices();
    WireSurvivorServices();
    KeyHooks().IsKey = [](const TEntity& pickup) { return IsOfClass(pickup, "TKeyPickup"); };
    auto& hooks = GameObjectHooks();
    hooks.IsSpawnChamber = [](const TEntity& entity) { return dynamic_cast<const TSpawnChamber*>(&entity) != nullptr; };
    hooks.SpawnClient = [](TEntity& chamber, TNetworkClient& participant) {
        if (auto* spawnChamber = dynamic_cast<TSpawnChamber*>(&chamber)) spawnChamber->SpawnClient(participant, nullptr);
    };
    hooks.KeycardColour = [](const TEntity& entity) { return RecordInt(entity, "TKeycardPickup", "_colour"); };
    hooks.IsDespawnedZombie = [](const TEntity& entity) {
        // A TFodderZombie with _isSpawned 0 gives true and one with 1 gives false. Any other
        // entity gives an empty optional, which never equals 0, so it is not taken for a despawned
        // zombie.
        return RecordInt(entity, "TFodderZombie", "_isSpawned") == std::optional<int32_t>(0);
    };
    auto& natives = NativeGameServices();
    natives.SetSwitchUsed = [](TObject& object, int32_t used) {
        auto* which = dynamic_cast<TSwitch*>(&object);
        if (!which) return false;
        // Both fields take the same value, so a script cannot leave the switch used but inactive
        // through this call.
        which->_used = used;
        which->_active = used;
        return true;
    };
    natives.SetDoorLocked = [](TObject& object, int32_t locked) {
        auto* door = dynamic_cast<TDoor*>(&object);
        // False tells the caller that the object is not a door and nothing was changed.
        if (!door) return false;
        door->_locked = locked;
        return true;
    };
    natives.SetDoorAlwaysOpen = [](TObject& object, int32_t alwaysOpen) {
        auto* door = dynamic_cast<TDoor*>(&object);
        if (!door) return false;
        door->_alwaysOpen = alwaysOpen;
        return true;
    };
}
