// The pickup classes, their world-event rows and the entries they fill in the services.
#include "game/carried_pickups.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/pickup.h"
#include "game/player.h"
#include "game/restore_pickups.h"
#include "game/weapon_pickups.h"
#include "net/send_authority.h"
#include "platform/reflection.h"
#include "script/natives/native_game_services.h"

// TPickup goes in before the three families called further down, so its type is already registered
// when they run. The event rows come last and are keyed by the class name.
void RegisterPickupClasses()
{
    // The quoted name is what gets registered, apart from the member pointer, so renaming a member
    // in C++ leaves its registered name as it was. Both flags are tagged one bit wide, which
    // leaves room for just 0 and 1.
    RegisterType<TPickupSnapshot, TInteractiveEntitySnapshot>("TPickupSnapshot")
        .Field("_active", &TPickupSnapshot::_active, {{"Bits", "1"}})
        .Field("_isSpawned", &TPickupSnapshot::_isSpawned, {{"Bits", "1"}})
        .Field("Visible", &TPickupSnapshot::Visible);
    RegisterType<TPickup, TInteractiveEntity>("TPickup")
        .Field("EditorEnabled", &TPickup::EditorEnabled)
        .Field("EditorName", &TPickup::EditorName)
        .Field("_respawnInterval", &TPickup::_respawnInterval, {{"name", "Respawn+Interval"}, {"mode", "int"}})
        .Field("_instantRespawn", &TPickup::_instantRespawn,
               {{"name", "Instant+Respawn"}, {"mode", "combo"}, {"items", "False,True"}})
        .Field("_spawnChance", &TPickup::_spawnChance, {{"name", "Spawn+Chance"}, {"mode", "int"}})
        .Field("_mounted", &TPickup::_mounted, {{"name", "Mounted?"}, {"mode", "combo"}, {"items", "False,True"}})
        .Field("_canRespawn", &TPickup::_canRespawn)
        .Field("_spawnTimer", &TPickup::_spawnTimer)
        .Field("_isSpawned", &TPickup::_isSpawned)
        .Field("_touchingLastFrame", &TPickup::_touchingLastFrame)
        .Field("_moveDirection", &TPickup::_moveDirection)
        .Field("_moveVelocity", &TPickup::_moveVelocity)
        .Field("_moveAmount", &TPickup::_moveAmount)
        .Field("_maxMoveAmount", &TPickup::_maxMoveAmount)
        .Field("_originalX", &TPickup::_originalX)
        .Field("_originalY", &TPickup::_originalY)
        .Field("_active", &TPickup::_active);
    RegisterWeaponPickupClasses();
    RegisterRestorePickupClasses();
    RegisterCarriedPickupClasses();

    // Taking, respawning and despawning are the host's to decide: a client's are dropped.
    for (int id : {TPickup::WORLD_EVENT_ID_PICKUP, TPickup::WORLD_EVENT_ID_RESPAWN, TPickup::WORLD_EVENT_ID_DESPAWN})
        AllowWorldEvent("TPickup", id, TWorldEventSender::HostOnly);
}

// Fills function slots through which callers that hold a plain object or entity reach pickup
// behaviour. The lambdas capture nothing, so they stay valid after this function returns.
void WirePickupServices()
{
    auto& game = NativeGameServices();
    game.RespawnPickup = [](TObject& object) {
        auto* pickup = dynamic_cast<TPickup*>(&object);
        if (!pickup) return false;
        // Only the host's word brings a pickup back; a client's script changes nothing.
        if (IsHost()) pickup->InvokeRespawn();
        // True means the object is a pickup, not that it respawned: a client gets true here as
        // well, though nothing happened.
        return true;
    };
    game.IsSpawnedPickup = [](const TEntity& entity) {
        const auto* pickup = dynamic_cast<const TPickup*>(&entity);
        return pickup && pickup->_isSpawned == 1;
    };
    auto& hooks = GameObjectHooks();
    // An empty optional says the entity is no pickup; a filled one holding a null reference says
    // it is a pickup without a holder.
    hooks.PickupHolder = [](const TEntity& entity) -> std::optional<Ref<TEntity>> {
        const auto* pickup = dynamic_cast<const TPickup*>(&entity);
        if (!pickup) return std::nullopt;
        return Ref<TEntity>(pickup->Holder());
    };
    hooks.SetPickupHolder = [](TEntity& entity, const Ref<TEntity>& holder) {
        auto* pickup = dynamic_cast<TPickup*>(&entity);
        if (!pickup) return false;
        // The cast gives null for a null holder or one that is not a TPlayer, so either clears the
        // field and the call still returns true.
        pickup->_pickedUpByPlayer = std::dynamic_pointer_cast<TPlayer>(holder);
        return true;
    };
    hooks.ReturnHeldPickups = [](TEntity& holder) {
        TGameState* state = CurrentGameState();
        if (!IsHost() || !state) return;
        // Walks a copy, because InventoryRemove changes the list while the loop runs.
        for (const auto& held : std::vector<Ref<TEntity>>(state->_inventory)) {
            auto pickup = std::dynamic_pointer_cast<TPickup>(held);
            // Null entries and other kinds of entity fail the cast and stay listed, as do pickups
            // with another holder.
            if (!pickup || pickup->Holder().get() != &holder) continue;
            // A disposed pickup is not respawned but still leaves the inventory.
            if (!pickup->Disposed) pickup->InvokeRespawn();
            state->InventoryRemove(pickup);
        }
    };
}
