// Natives over the in-game state's shared inventory of picked-up items.
#include "platform/reflection.h"
#include "platform/text.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/native_arguments.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"
#include "world/entity.h"

namespace {

// Counts, fetches, removes and adds pickups in one inventory that the clients share; an item
// belongs to a client because its holder is that client's avatar. Queries turn the participant
// argument into its avatar and filter the inventory through HeldPickups, while changes set the
// holder, then the list, then mark the inventory changed. The work goes through optional
// NativeSessionServices callbacks, and an unset one is skipped or read as an empty answer.
// HolderOf gives nothing when its callback is unset.
std::optional<Ref<TEntity>> HolderOf(const TEntity& pickup)
{
    return NativeSessionServices().PickupHolder ? NativeSessionServices().PickupHolder(pickup) : std::nullopt;
}

// The pickup passed as argument index; anything else raises the null-parameter error.
Ref<TEntity> PickupParameter(TScriptThread& thread, int32_t index)
{
    auto pickup = OptionalObjectArgument<TEntity>(thread, index);
    // Two levels are in play: an empty optional means the entity is no pickup, while a null holder
    // inside a filled optional is a pickup that nobody holds, which passes.
    if (!pickup || !HolderOf(*pickup)) thread.ThrowNullParameterError(index);
    return pickup;
}

// Compares the name of the run-time class itself, so an object of a subclass does not match its
// base class's name. An object without type information does not match either.
bool HasClassName(const TObject& object, const std::string& name)
{
    const TTypeId* type = TypeIdOf(object);
    return type && EqualsIgnoreCase(type->Name(), name);
}

// The pickups in inventory order that the avatar holds and whose class has that name.
std::vector<Ref<TEntity>> HeldPickups(const Ref<TEntity>& avatar, const std::string& className)
{
    std::vector<Ref<TEntity>> held;
    // A client without an avatar must stop here: the holder test below would otherwise match a
    // null avatar with pickups that have a null holder.
    if (!avatar || !NativeSessionServices().Inventory) return held;
    for (const auto& pickup : NativeSessionServices().Inventory()) {
        if (!pickup) continue;
        const auto holder = HolderOf(*pickup);
        if (holder && *holder == avatar && HasClassName(*pickup, className)) held.push_back(pickup);
    }
    return held;
}

void MarkInventoryChanged()
{
    if (NativeSessionServices().SetInventoryChanged) NativeSessionServices().SetInventoryChanged();
}

void sf_CountClientInventory(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "CountClientInventory");
    const auto participant = ParticipantParameter(thread, 0);
    const auto held = HeldPickups(participant.Facts.Avatar, thread.GetParameterString(1));
    thread.SetReturnValueInteger(static_cast<int32_t>(held.size()));
}

void sf_GetClientInventoryItem(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "GetClientInventoryItem");
    const auto participant = ParticipantParameter(thread, 0);
    const auto held = HeldPickups(participant.Facts.Avatar, thread.GetParameterString(1));
    // The first match in inventory order, or null when the client holds nothing of that class.
    thread.SetReturnValueObject(held.empty() ? nullptr : held.front());
}

void sf_RemoveClientInventoryItem(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "RemoveClientInventoryItem");
    // Whoever holds the pickup, it leaves the inventory.
    ParticipantParameter(thread, 0);
    auto pickup = PickupParameter(thread, 1);
    if (NativeSessionServices().SetPickupHolder) NativeSessionServices().SetPickupHolder(*pickup, nullptr);
    if (NativeSessionServices().RemoveFromInventory) NativeSessionServices().RemoveFromInventory(*pickup);
    MarkInventoryChanged();
}

void sf_AddClientInventoryItem(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "AddClientInventoryItem");
    const auto participant = ParticipantParameter(thread, 0);
    auto pickup = PickupParameter(thread, 1);
    // The avatar may be null, and then HeldPickups finds the item for no client, although it is in
    // the inventory.
    if (NativeSessionServices().SetPickupHolder) NativeSessionServices().SetPickupHolder(*pickup, participant.Facts.Avatar);
    if (NativeSessionServices().AppendToInventory) NativeSessionServices().AppendToInventory(pickup);
    MarkInventoryChanged();
}

}  // namespace

void RegisterInventoryNatives()
{
    RegisterNatives({
        {"CountClientInventory", sf_CountClientInventory},
        {"GetClientInventoryItem", sf_GetClientInventoryItem},
        {"RemoveClientInventoryItem", sf_RemoveClientInventoryItem},
        {"AddClientInventoryItem", sf_AddClientInventoryItem},
    });
}
