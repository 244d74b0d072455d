// The turret's reflected fields, the turret weapon's placement entries, the player's turret
// hooks and the radius zombie spawning keeps clear of.
#include "game/objects/turret.h"

#include "game/object_hooks.h"
#include "game/player_actor_hooks.h"
#include "platform/reflection.h"
#include "world/entity_lists.h"
#include "world/weapons/placement_services.h"
#include "world/weapons/weapon.h"

// Direction and state are marked against interpolation because they are indices: a value halfway
// between two of them would name an unrelated direction or no state. Four bits can hold 0 to 15,
// more than the eight directions, which is why KeepDirectionInRange checks what arrives. In the
// combo lists an item's place is its value, so Server, the fifth, is 4 and equals
// SERVER_CONTROLLER; reordering the items would change what a choice means.
void RegisterTurretClasses()
{
    RegisterType<TTurretSnapshot, TInteractiveEntitySnapshot>("TTurretSnapshot")
        .Field("X", &TTurretSnapshot::X)
        .Field("Y", &TTurretSnapshot::Y)
        .Field("_direction", &TTurretSnapshot::_direction, {{"DoNotInterpolate", "1"}, {"Bits", "4"}})
        .Field("_state", &TTurretSnapshot::_state, {{"DoNotInterpolate", "1"}, {"Bits", "2"}})
        .Field("_ammo", &TTurretSnapshot::_ammo)
        .Field("_placedByPlayer", &TTurretSnapshot::_placedByPlayer)
        .Field("_sweepMotionIndex", &TTurretSnapshot::_sweepMotionIndex);
    RegisterType<TTurretMetaData, TObject>("TTurretMetaData").Field("Ammo", &TTurretMetaData::Ammo);
    RegisterType<TTurret, TInteractiveEntity>("TTurret")
        .Field("EditorEnabled", &TTurret::EditorEnabled)
        .Field("EditorName", &TTurret::EditorName)
        .Field("_controller", &TTurret::_controller,
               {{"name", "Controller"}, {"mode", "combo"}, {"items", "Player+1,Player+2,Player+3,Player+4,Server"}})
        .Field("_radius", &TTurret::_radius, {{"name", "Radius"}, {"mode", "float"}})
        .Field("_spread", &TTurret::_spread, {{"name", "Spread"}, {"mode", "float"}})
        .Field("_weaponName", &TTurret::_weaponName, {{"name", "Weapon+Name"}, {"mode", "string"}})
        .Field("_weaponModifierName", &TTurret::_weaponModifierName,
               {{"name", "Weapon+Modifier+Name"}, {"mode", "string"}})
        .Field("_direction", &TTurret::_direction,
               {{"name", "Direction"},
                {"mode", "combo"},
                {"items", DIRECTION_ITEMS}})
        .Field("_stationary", &TTurret::_stationary, {{"name", "Stationary"}, {"mode", "combo"}, {"items", "False,True"}})
        .Field("_targetPlayer", &TTurret::_targetPlayer,
               {{"name", "Target+Player"}, {"mode", "combo"}, {"items", "False,True"}})
        .Field("_state", &TTurret::_state)
        .Field("_ammo", &TTurret::_ammo)
        .Field("_startAmmo", &TTurret::_startAmmo)
        .Field("_placedByPlayer", &TTurret::_placedByPlayer)
        .Field("_sweepMotionIndex", &TTurret::_sweepMotionIndex)
        .Field("_sweepMotionDir", &TTurret::_sweepMotionDir)
        .Field("_angleToTarget", &TTurret::_angleToTarget)
        .Field("_innerRadius", &TTurret::_innerRadius);
}

namespace {

// Gives null for an entity of another kind; the placement functions below check for that.
TTurret* AsTurret(TEntity& entity) { return dynamic_cast<TTurret*>(&entity); }

void WirePlacement()
{
    TPlacementServices& placement = PlacementServices();
    // Only fills in the setup; the weapon, ammunition and animations stay unset until DeployTurret
    // runs InitializeMeta.
    placement.CreateTurret = [](const TTurretSetup& setup) -> Ref<TEntity> {
        auto turret = NewEntity<TTurret>();
        turret->_controller = setup.Controller;
        // A direction outside 0-7 is ignored and the turret keeps its default of 3.
        if (setup.Direction >= 0 && setup.Direction <= 7) turret->_direction = setup.Direction;
        turret->LayerIndex = setup.LayerIndex;
        turret->_clientID = setup.ClientID;
        // Replaces the weapon the constructor looked up by name, so Interact hands back the one
        // given in the setup.
        turret->_fireWeapon = setup.FireWeapon;
        turret->_placedByPlayer = setup.PlacedByPlayer;
        return turret;
    };
    placement.TurretIsColliding = [](TEntity& entity, float x, float y) {
        TTurret* turret = AsTurret(entity);
        // An entity that is not a turret is reported as colliding.
        return turret ? turret->IsColliding(x, y) : 1;
    };
    placement.DeployTurret = [](TEntity& entity, const Ref<TObject>& extra) {
        TTurret* turret = AsTurret(entity);
        if (!turret) return;
        // The extra object may carry the rounds of a turret picked up earlier. This runs before
        // CreateOnClients so that weapon and ammunition are settled by the time the turret is
        // announced.
        turret->InitializeMeta(extra);
        turret->CreateOnClients(-1);
    };
    placement.TurretImage = [] { return TTurret::TurretImage(); };
}

}  // namespace

void WireTurretServices()
{
    WirePlacement();
    // Zombies neither rise nor are placed where a turret would shoot them at once.
    GameObjectHooks().ForEachTurretGuard = [](const std::function<void(float x, float y, float radius)>& visit) {
        TTurret::ForEachLive([&](const TTurret& turret) {
            // The guarded circle is centred on the collision box, with halves rounded down: the
            // constructor's box gives 14 + 10 and 24 + 8, so a turret at (100, 200) guards around
            // (124, 232). The radius is the turret's own firing range.
            visit(turret.X + static_cast<float>(turret.CollisionBoxX + turret.CollisionBoxWidth / 2),
                  turret.Y + static_cast<float>(turret.CollisionBoxY + turret.CollisionBoxHeight / 2), turret._radius);
        });
    };
    TPlayerActorHooks& hooks = PlayerActorHooks();
    hooks.IsTurret = [](const TEntity& entity) { return dynamic_cast<const TTurret*>(&entity) != nullptr; };
    hooks.DisposeTurretsOf = [](int32_t clientID) {
        // Walks a separate vector because Dispose may change the entity list. ForEachLive would
        // not do here, as it hands out const turrets. Ownership is matched by _controller, the
        // same field CanInteract uses.
        for (const auto& entity : EntityList.ToVector()) {
            auto* turret = dynamic_cast<TTurret*>(entity.get());
            if (turret && turret->_controller == clientID) turret->Dispose();
        }
    };
}
