// Natives that query or change interactive map objects, zombies and weapons. The setters
// write fields only; they send nothing to the clients themselves.
#include "platform/reflection.h"
#include "platform/text.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_services.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_world.h"
#include "world/entity_lists.h"
#include "world/weapons/weapon.h"

#include <optional>

namespace {

// An object argument that the service reads; nothing read counts as a null argument.
template <class Result>
Result RequireRead(TScriptThread& thread, int32_t index,
                   const std::function<std::optional<Result>(const TObject&)>& read)
{
    // The local reference keeps the object alive while the service reads it.
    const Ref<TObject> object = thread.GetParameterObject(index);
    std::optional<Result> result;
    // The result stays empty if the argument is null, the service is unset or the service does not
    // know this kind of object. The three cases end in the same error.
    if (object && read) result = read(*object);
    if (!result) thread.ThrowNullParameterError(index);
    // Relies on ThrowNullParameterError leaving by an exception, since an empty optional must not
    // be dereferenced.
    return *result;
}

// An object argument that the service changes; a refused object counts as a null argument.
void RequireWrite(TScriptThread& thread, int32_t index, const std::function<bool(TObject&, int32_t)>& write,
                  int32_t value)
{
    const Ref<TObject> object = thread.GetParameterObject(index);
    // Evaluated from left to right: the service is called only when both it and the object exist,
    // and its false return raises the error as well.
    if (!object || !write || !write(*object, value)) thread.ThrowNullParameterError(index);
}

void sf_IsLockOpen(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(RequireRead(thread, 0, NativeGameServices().LockUnlocked));
}

// The script's integer reaches the service as it is, not reduced to 0 or 1. The two door setters
// below work the same way.
void sf_SetSwitchUsed(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireWrite(thread, 0, NativeGameServices().SetSwitchUsed, thread.GetParameterInteger(1));
}

void sf_SetDoorLocked(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireWrite(thread, 0, NativeGameServices().SetDoorLocked, thread.GetParameterInteger(1));
}

void sf_SetDoorAlwaysOpen(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireWrite(thread, 0, NativeGameServices().SetDoorAlwaysOpen, thread.GetParameterInteger(1));
}

void sf_RespawnPickup(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const Ref<TObject> pickup = thread.GetParameterObject(0);
    const auto& respawn = NativeGameServices().RespawnPickup;
    // Follows RequireWrite for a service that takes no value: a null object, an unset service and
    // a refusal raise the same error.
    if (!pickup || !respawn || !respawn(*pickup)) thread.ThrowNullParameterError(0);
}

// Matches the run-time class's own name without regard to letter case; an object of a subclass
// does not match.
bool OfClass(const TObject& object, const std::string& className)
{
    const TTypeId* type = TTypeId::ForObject(object);
    return type && EqualsIgnoreCase(type->Name(), className);
}

// Gives 1 if a spawned pickup of the class is among the entities or an item of the class is in the
// inventory, whichever client holds it. The inventory is asked only when the entity walk found
// nothing.
void sf_PickupAvailable(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "PickupAvailable");
    const std::string className = thread.GetParameterString(0);
    const auto& services = NativeGameServices();
    bool available = false;
    if (services.IsSpawnedPickup) {
        EntityList.ForEach([&](const Ref<TEntity>& entity) {
            // Overwritten for each entity visited, so the walk has to end at the first hit, which
            // returning false does. If it went on, the next entity that does not match would turn
            // the answer back to false.
            available = OfClass(*entity, className) && services.IsSpawnedPickup(*entity);
            return !available;
        });
    }
    if (!available && services.Inventory) {
        for (const auto& held : services.Inventory())
            if (held && OfClass(*held, className)) available = true;
    }
    thread.SetReturnValueInteger(available ? 1 : 0);
}

void sf_IsZombieFrozen(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(RequireRead(thread, 0, NativeGameServices().ZombieFrozen));
}

void sf_GetWeaponOwner(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The result is dereferenced at once, so both weapon natives count on ObjectArgument to reject
    // an argument that is not a TWeapon.
    thread.SetReturnValueObject(ObjectArgument<TWeapon>(thread, 0)->Owner);
}

void sf_GetWeaponName(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ObjectArgument<TWeapon>(thread, 0)->Settings_Name);
}

}  // namespace

void RegisterMapObjectNatives()
{
    RegisterNatives({
        {"IsLockOpen", sf_IsLockOpen},
        {"SetSwitchUsed", sf_SetSwitchUsed},
        {"SetDoorLocked", sf_SetDoorLocked},
        {"SetDoorAlwaysOpen", sf_SetDoorAlwaysOpen},
        {"RespawnPickup", sf_RespawnPickup},
        {"PickupAvailable", sf_PickupAvailable},
        {"IsZombieFrozen", sf_IsZombieFrozen},
        {"GetWeaponOwner", sf_GetWeaponOwner},
        {"GetWeaponName", sf_GetWeaponName},
    });
}
