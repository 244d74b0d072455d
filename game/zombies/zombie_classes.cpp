/*
 * Tells the reflection registry which fields of the zombies, coins, barricades and spawn markers
 * it may handle, and who may send each of their world events. Snapshot types are registered beside
 * the objects they describe, and a base type of this group comes before the types that name it.
 * Events a client may send carry a check that reads the payload in the order the sending method in
 * zombie_damage.cpp wrote it, and returns false to refuse. The layouts must therefore change
 * together in the sender, the receiver and the check. Host-only events have no payload check.
 */
#include "game/zombies/zombie_classes.h"

#include "game/event_weapon.h"
#include "game/objects/coin.h"
#include "game/objects/zombie_barricade.h"
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_zone.h"
#include "game/zombies/zombie_markers.h"
#include "net/network_client.h"
#include "net/send_authority.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/weapons/weapon.h"

#include <cmath>

namespace {

// Moves the stream on by count floats, but stops at the first infinite or NaN one and leaves the
// rest unread. Callers must then refuse the event at once, since their next read would start at
// the wrong place.
bool FiniteFloats(TStream& payload, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(payload.ReadFloat())) return false;
    return true;
}

// A hit a client judged names a loaded weapon of the sender's own (never "no owner").
bool SendersOwnWeapon(const TEventWeaponBytes& bytes, const TNetworkClient& sender)
{
    // The sentinel is tested by itself, so an ownerless weapon is refused even if a sender's _id
    // had the same value. The weapon must also be found by its ID, or the hit names nothing.
    return bytes.Owner != NO_EVENT_WEAPON_OWNER && bytes.Owner == sender._id && TWeapon::GetByID(bytes.Weapon);
}

// Mirrors TZombie::InvokeDamage: amount, angle, headshot, weapon, modifier, x, y, owner. The owner
// comes after the two coordinates, so the weapon bytes are gathered one by one here, where
// ClientKill can read them in one call.
bool ClientDamage(TStream& payload, const TNetworkClient& sender)
{
    const float amount = payload.ReadFloat();
    // NaN compares false with everything, so the sign test alone would let it through. An amount
    // of 0 is accepted.
    if (!std::isfinite(amount) || amount < 0) return false;  // a negative amount would heal
    if (!FiniteFloats(payload, 1)) return false;
    payload.ReadByte();  // headshot
    TEventWeaponBytes bytes;
    bytes.Weapon = payload.ReadByte();
    bytes.Modifier = payload.ReadByte();
    // The place of the hit. Blasts and burning send -1, -1 for no place, which is finite and
    // passes.
    if (!FiniteFloats(payload, 2)) return false;
    bytes.Owner = payload.ReadByte();
    return SendersOwnWeapon(bytes, sender);
}

// Follows TZombie::InvokeKill: angle, flag, then the weapon bytes together. Only the weapon's
// owner may report the kill, which fits Damage, where a client reports one only for a hit it
// judged.
bool ClientKill(TStream& payload, const TNetworkClient& sender)
{
    if (!FiniteFloats(payload, 1)) return false;
    payload.ReadByte();  // flag
    return SendersOwnWeapon(ReadEventWeaponBytes(payload), sender);
}

// Every client rolls for burning and freezing on any hit it applies, so the sender need not
// own the weapon; the weapon must be of the kind that burns or freezes.
TWorldEventSenderCheck StatusOfWeaponType(const std::string& type)
{
    // The type is captured by value, since the check is kept and run long after this call has
    // returned. Only the weapon's own setting is lowered before comparing, so the type must be
    // passed in lower case. A weapon that can't be rebuilt is refused.
    return [type](TStream& payload, const TNetworkClient&) {
        if (!FiniteFloats(payload, 1)) return false;
        const auto weapon = RebuildEventWeapon(ReadEventWeaponBytes(payload));
        return weapon && ToLower(weapon->Settings_Damage_Type) == type;
    };
}

void RegisterZombie()
{
    // A direction is an index, as into _hurtAnimations, so a value blended between two snapshots
    // would name an unrelated facing. Four bits can hold 0 to 15; more directions than that would
    // need a wider field.
    const TFieldMeta direction{{"DoNotInterpolate", "1"}, {"Bits", "4"}};
    RegisterType<TZombieSnapshot, TNetworkEntitySnapshot>("TZombieSnapshot")
        .Field("X", &TZombieSnapshot::X)
        .Field("Y", &TZombieSnapshot::Y)
        .Field("_health", &TZombieSnapshot::_health)
        .Field("_direction", &TZombieSnapshot::_direction, direction)
        .Field("_hasBrokenBarricade", &TZombieSnapshot::_hasBrokenBarricade, {{"Bits", "1"}})
        .Field("_crawlingUpFromGround", &TZombieSnapshot::_crawlingUpFromGround, {{"Bits", "1"}});
    // _ignited, _frozen and _decapitated are registered here but not in the snapshot: they are set
    // when a machine applies the matching world event.
    RegisterType<TZombie, TNetworkEntity>("TZombie")
        .Field("_underOutsideContol", &TZombie::_underOutsideContol)
        .Field("_hasBeenOnScreen", &TZombie::_hasBeenOnScreen)
        .Field("_dead", &TZombie::_dead)
        .Field("_lurchSpeed", &TZombie::_lurchSpeed)
        .Field("_state", &TZombie::_state)
        .Field("_direction", &TZombie::_direction)
        .Field("_maxHealth", &TZombie::_maxHealth)
        .Field("_health", &TZombie::_health)
        .Field("_swiping", &TZombie::_swiping)
        .Field("_decapitated", &TZombie::_decapitated)
        .Field("_ignited", &TZombie::_ignited)
        .Field("_frozen", &TZombie::_frozen)
        .Field("_hasBrokenBarricade", &TZombie::_hasBrokenBarricade)
        .Field("_crawlingUpFromGround", &TZombie::_crawlingUpFromGround);

    // Damage and kills are open to clients because each client judges the hits of its own weapons;
    // the checks hold it to those weapons.
    AllowWorldEvent("TZombie", TZombie::WORLD_EVENT_ID_DAMAGE, TWorldEventSender::AnyParticipant,
                    TWorldEventSenderCheck(ClientDamage));
    AllowWorldEvent("TZombie", TZombie::WORLD_EVENT_ID_KILL, TWorldEventSender::AnyParticipant,
                    TWorldEventSenderCheck(ClientKill));
    // Matches InvokeDecapitate, which sends nothing unless it runs on the host.
    AllowWorldEvent("TZombie", TZombie::WORLD_EVENT_ID_DECAPITATE, TWorldEventSender::HostOnly);
    AllowWorldEvent("TZombie", TZombie::WORLD_EVENT_ID_IGNITE, TWorldEventSender::AnyParticipant,
                    StatusOfWeaponType("fire"));
    AllowWorldEvent("TZombie", TZombie::WORLD_EVENT_ID_FREEZE, TWorldEventSender::AnyParticipant,
                    StatusOfWeaponType("ice"));

    RegisterType<TFodderZombieSnapshot, TZombieSnapshot>("TFodderZombieSnapshot")
        .Field("_movedThisFrame", &TFodderZombieSnapshot::_movedThisFrame, {{"Bits", "1"}})
        .Field("_attacking", &TFodderZombieSnapshot::_attacking, {{"Bits", "1"}})
        .Field("_isSpawned", &TFodderZombieSnapshot::_isSpawned, {{"Bits", "1"}});
    RegisterType<TFodderZombie, TZombie>("TFodderZombie")
        .Field("_isSpawned", &TFodderZombie::_isSpawned)
        .Field("_movedThisFrame", &TFodderZombie::_movedThisFrame)
        .Field("_attacking", &TFodderZombie::_attacking);
    AllowWorldEvent("TFodderZombie", TFodderZombie::WORLD_EVENT_ID_DESPAWN, TWorldEventSender::HostOnly);
    AllowWorldEvent("TFodderZombie", TFodderZombie::WORLD_EVENT_ID_RESPAWN, TWorldEventSender::HostOnly);

    // The zone and the two markers below derive from TEntity rather than TNetworkEntity, and get
    // neither a snapshot type nor event rows here.
    RegisterType<TZombieZone, TEntity>("TZombieZone")
        .Field("EditorEnabled", &TZombieZone::EditorEnabled)
        .Field("EditorName", &TZombieZone::EditorName)
        .Field("_minimumDistance", &TZombieZone::_minimumDistance, {{"name", "Minimum Distance"}, {"mode", "int"}})
        .Field("_maximumDistance", &TZombieZone::_maximumDistance, {{"name", "Maximum Distance"}, {"mode", "int"}})
        .Field("_spawnInterval", &TZombieZone::_spawnInterval, {{"name", "Spawn Interval"}, {"mode", "int"}})
        .Field("_spawnChance", &TZombieZone::_spawnChance, {{"name", "Spawn Chance"}, {"mode", "int"}});
    RegisterType<TGroundZombieSpawnPoint, TEntity>("TGroundZombieSpawnPoint")
        .Field("EditorEnabled", &TGroundZombieSpawnPoint::EditorEnabled)
        .Field("EditorName", &TGroundZombieSpawnPoint::EditorName);
    RegisterType<TNoFodderZombieZone, TEntity>("TNoFodderZombieZone")
        .Field("EditorEnabled", &TNoFodderZombieZone::EditorEnabled)
        .Field("EditorName", &TNoFodderZombieZone::EditorName);
}

void RegisterCoin()
{
    RegisterType<TCoinSnapshot, TNetworkEntitySnapshot>("TCoinSnapshot")
        .Field("_chasePlayer", &TCoinSnapshot::_chasePlayer, {{"DoNotInterpolate", "1"}});
    RegisterType<TCoin, TNetworkEntity>("TCoin")
        .Field("EditorEnabled", &TCoin::EditorEnabled)
        .Field("EditorName", &TCoin::EditorName)
        .Field("Value", &TCoin::Value)
        .Field("Height", &TCoin::Height)
        .Field("Bouncing", &TCoin::Bouncing)
        .Field("_chasePlayer", &TCoin::_chasePlayer)
        .Field("_pickedUp", &TCoin::_pickedUp);
    // The score is the host's: a client's pickup is dropped.
    AllowWorldEvent("TCoin", TCoin::WORLD_EVENT_ID_PICKUP, TWorldEventSender::HostOnly);
}

void RegisterBarricades()
{
    RegisterType<TZombieBarricadeSnapshot, TInteractiveEntitySnapshot>("TZombieBarricadeSnapshot")
        .Field("_health", &TZombieBarricadeSnapshot::_health);
    RegisterType<TZombieBarricade, TInteractiveEntity>("TZombieBarricade")
        .Field("EditorEnabled", &TZombieBarricade::EditorEnabled)
        .Field("EditorName", &TZombieBarricade::EditorName)
        .Field("MAX_HEALTH", &TZombieBarricade::MAX_HEALTH, {{"name", "Max+Health"}, {"mode", "int"}})
        .Field("REBUILD_HEALTH", &TZombieBarricade::REBUILD_HEALTH, {{"name", "Rebuild+Health"}, {"mode", "int"}})
        .Field("_health", &TZombieBarricade::_health);
    // Who sends it is the only condition on this event, so a client's report of barricade damage
    // is refused whatever it contains.
    AllowWorldEvent("TZombieBarricade", TZombieBarricade::WORLD_EVENT_ID_DAMAGE, TWorldEventSender::HostOnly);
    // Adds no fields of its own; the snapshot carries just what its interactive base registers.
    RegisterType<THumanBarricadeSnapshot, TInteractiveEntitySnapshot>("THumanBarricadeSnapshot");
    RegisterType<THumanBarricade, TInteractiveEntity>("THumanBarricade")
        .Field("EditorEnabled", &THumanBarricade::EditorEnabled)
        .Field("EditorName", &THumanBarricade::EditorName);
}

}  // namespace

void RegisterZombieClasses()
{
    RegisterZombie();
    RegisterCoin();
    RegisterBarricades();
}
