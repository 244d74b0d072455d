// The player's world events: what each Invoke operation writes, how every machine applies
// it, and which of them the host takes from a client.
#include "engine/object_record.h"
#include "game/buffs.h"
#include "game/player.h"
#include "game/wire_text.h"
#include "net/network_client.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "platform/stream.h"
#include "game/host_role.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <cmath>

namespace {

// Writes and sends one event of the player.
template <class Write>
void SendPlayerEvent(TPlayer& player, int32_t id, Write&& write)
{
    // shared_from_this needs a player already held by a shared_ptr, so no event can be sent from
    // its constructor. The payload must be complete before ProcessAndSend, and RecieveWorldEvent
    // has to read the same fields in the same order.
    auto event = TWorldEvent::Create(id, std::static_pointer_cast<TEntity>(player.shared_from_this()));
    write(static_cast<TStream&>(*event->Stream));
    event->ProcessAndSend();
}

// EventWeapon and EventZombie test for this -1 on the receiving side.
int32_t UniqueIDOrNone(const std::shared_ptr<TEntity>& entity) { return entity ? entity->UniqueID : -1; }

uint8_t WeaponOwnerByte(const TWeapon& weapon)
{
    // An owner that is missing or is not a participant gives a null cast and so NO_OWNER_ID. A
    // participant's id has to fit in one byte, or FindByID on the other side would look for a
    // different one.
    const auto* owner = dynamic_cast<const TNetworkClient*>(weapon.Owner.get());
    return owner ? static_cast<uint8_t>(owner->_id) : TPlayer::NO_OWNER_ID;
}

// The weapon a damage or kill event names: a copy of the definition carrying the owner (and
// proxy), so the shared definition never takes a participant's name; none for a name that
// names no weapon.
std::shared_ptr<TWeapon> EventWeapon(const std::string& name, uint8_t ownerID, int32_t proxyID)
{
    // An empty name is how the senders say that no weapon was involved, so it skips the lookup.
    const auto definition = name.empty() ? nullptr : TWeapon::GetByName(name);
    if (!definition) return nullptr;
    auto weapon = definition->Copy();
    weapon->Owner = ownerID == TPlayer::NO_OWNER_ID ? nullptr : TNetworkClient::FindByID(ownerID);
    weapon->Proxy = proxyID == -1 ? nullptr : TEntity::EntityByUID(proxyID);
    return weapon;
}

// The id may name an entity that this machine no longer has, or one that is no zombie. Both give
// null, as does an unset IsZombie service, and the hit is then handled as one without a zombie.
std::shared_ptr<TEntity> EventZombie(int32_t id)
{
    if (id == -1) return nullptr;
    auto entity = TEntity::EntityByUID(id);
    const auto& isZombie = WorldServices().IsZombie;
    return entity && isZombie && isZombie(*entity) ? entity : nullptr;
}

// The slot is used as an array index, so the senders, RecieveWorldEvent and the host's rules share
// this one range test.
bool ValidSlotByte(int32_t slot) { return slot >= 0 && slot < TPlayer::WEAPON_SLOT_COUNT; }
bool ValidFlagByte(int32_t flag) { return flag == 0 || flag == 1; }

}  // namespace

void TPlayer::InvokeStartFiring()
{
    // The facing travels with the event and is set before FireWeapon on arrival, so that the shot
    // starts with the sender's facing and not one the receiver has yet to update.
    SendPlayerEvent(*this, WORLD_EVENT_ID_START_FIRE, [&](TStream& out) { out.WriteByte(static_cast<uint8_t>(_direction)); });
}

void TPlayer::InvokeStopFiring()
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_STOP_FIRE, [](TStream&) {});
}

void TPlayer::InvokeChangeWeapon(const std::string& name, int32_t keepOld)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_CHANGE_WEAPON, [&](TStream& out) {
        WriteByteText(out, name);
        out.WriteByte(static_cast<uint8_t>(keepOld));
    });
}

void TPlayer::InvokeChangeWeaponModifier(const std::string& name)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_CHANGE_WEAPON_MODIFIER, [&](TStream& out) {
        WriteByteText(out, name);
        // The sender's active slot is written because the receiver's may differ at the moment the
        // event arrives.
        out.WriteByte(static_cast<uint8_t>(_activeWeaponSlot));
    });
}

void TPlayer::InvokeDropWeapon(int32_t slot)
{
    if (!ValidSlotByte(slot)) return;
    SendPlayerEvent(*this, WORLD_EVENT_ID_DROP_WEAPON, [&](TStream& out) {
        out.WriteByte(static_cast<uint8_t>(slot));
        // Records whether an old weapon was waiting in the slot at the time of sending. The
        // receiver compares this with its own slots to recognise a drop it has already applied.
        out.WriteByte(_oldWeaponSlots[static_cast<std::size_t>(slot)] ? 1 : 0);
    });
}

void TPlayer::InvokeDamage(float amount, const std::shared_ptr<TEntity>& zombie, const std::shared_ptr<TWeapon>& weapon,
                           float x, float y)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_DAMAGE, [&](TStream& out) {
        out.WriteFloat(amount);
        out.WriteFloat(x);
        out.WriteFloat(y);
        out.WriteInt(UniqueIDOrNone(zombie));
        WriteByteText(out, weapon ? weapon->Settings_Name : std::string());
        // The owner byte follows only a name that is not empty, and RecieveWorldEvent makes the
        // same test before it reads one.
        if (weapon && !weapon->Settings_Name.empty()) out.WriteByte(WeaponOwnerByte(*weapon));
    });
}

void TPlayer::InvokeGiveHealth(float amount)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_GIVE_HEALTH, [&](TStream& out) { out.WriteFloat(amount); });
}

void TPlayer::InvokeGiveArmour(float amount)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_GIVE_ARMOUR, [&](TStream& out) { out.WriteFloat(amount); });
}

void TPlayer::InvokeKill(const std::shared_ptr<TWeapon>& weapon, const std::shared_ptr<TEntity>& zombie)
{
    // Spares another event once this machine has applied the kill. Kill repeats the test for
    // events that were already on their way.
    if (_dead == 1) return;
    SendPlayerEvent(*this, WORLD_EVENT_ID_KILL, [&](TStream& out) {
        out.WriteFloat(-1.0f);
        WriteByteText(out, weapon ? weapon->Settings_Name : std::string());
        // Both fields hang on the name. If writer and reader disagreed about this test, the
        // zombie's id after them would be read from the wrong bytes.
        if (weapon && !weapon->Settings_Name.empty()) {
            out.WriteByte(WeaponOwnerByte(*weapon));
            // The damage event leaves the proxy out; the kill event needs it because ObituaryText
            // uses it to tell a turret from a weapon in the hand.
            out.WriteInt(UniqueIDOrNone(weapon->Proxy));
        }
        out.WriteInt(UniqueIDOrNone(zombie));
    });
}

void TPlayer::InvokeChangeAmmo(int32_t ammo)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_CHANGE_AMMO, [&](TStream& out) {
        out.WriteInt(ammo);
        out.WriteByte(static_cast<uint8_t>(_activeWeaponSlot));
    });
}

void TPlayer::InvokeChangeWeaponSlot(int32_t slot)
{
    // The range test has to come first, as the slot is an index in the second one. An empty slot
    // is not announced.
    if (!ValidSlotByte(slot) || !_weaponSlots[static_cast<std::size_t>(slot)]) return;
    SendPlayerEvent(*this, WORLD_EVENT_ID_CHANGE_WEAPON_SLOT, [&](TStream& out) { out.WriteByte(static_cast<uint8_t>(slot)); });
}

void TPlayer::InvokeForceFire(int32_t flag)
{
    SendPlayerEvent(*this, WORLD_EVENT_ID_FORCE_FIRE, [&](TStream& out) { out.WriteByte(static_cast<uint8_t>(flag)); });
}

void TPlayer::InvokeGiveBuff(const std::shared_ptr<TBuff>& buff)
{
    if (!buff) return;
    SendPlayerEvent(*this, WORLD_EVENT_ID_GIVE_BUFF, [&](TStream& out) { WriteObject(out, *buff); });
}

void TPlayer::InvokeFireWeaponSlot(int32_t slot, int32_t alt)
{
    if (!ValidSlotByte(slot)) return;
    // CanFire holds back normal fire only; a request with alt set passes without asking it.
    if (alt == 0 && CanFire() == 0) return;
    const auto& weapon = _weaponSlots[static_cast<std::size_t>(slot)];
    if (slot == PLACING_SLOT && weapon) {
        // The answer is stored on host and client alike, but only a client drops the event when it
        // is 0; the host sends it regardless.
        _grenadeWeaponPlaceable = weapon->CanPlace(X, Y, SafeDirection(), ShotAngle(), LayerIndex, _clientID);
        if (!IsHost() && _grenadeWeaponPlaceable == 0) return;
    }
    SendPlayerEvent(*this, WORLD_EVENT_ID_FIRE_WEAPON_SLOT, [&](TStream& out) {
        out.WriteByte(static_cast<uint8_t>(slot));
        out.WriteByte(static_cast<uint8_t>(alt));
    });
}

// Applies one event by reading its fields in the order the matching Invoke wrote them. Fields that
// share a call are read into locals first, because C++ does not fix the order in which arguments
// are evaluated.
void TPlayer::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    TStream& in = *event->Stream;
    switch (event->ID) {
    case WORLD_EVENT_ID_START_FIRE: {
        const int32_t direction = in.ReadByte();
        // Facings run from 0 to 7. A larger byte ends the event before the facing or the weapon is
        // touched.
        if (direction > 7) return;
        _direction = direction;
        FireWeapon();
        break;
    }
    case WORLD_EVENT_ID_STOP_FIRE: StopFiring(); break;
    case WORLD_EVENT_ID_CHANGE_WEAPON: {
        const std::string name = ReadByteText(in);
        const int32_t keepOld = in.ReadByte();
        ChangeWeapon(name, keepOld);
        break;
    }
    case WORLD_EVENT_ID_CHANGE_WEAPON_MODIFIER: {
        const std::string name = ReadByteText(in);
        ChangeWeaponModifier(name, in.ReadByte());
        break;
    }
    case WORLD_EVENT_ID_DROP_WEAPON: {
        const int32_t slot = in.ReadByte();
        const int32_t hadOld = in.ReadByte();
        // Tested before the slot is used as an index in the next check and in DropWeapon.
        if (!ValidSlotByte(slot)) return;
        // A drop that arrives again after the old weapon came back changes nothing.
        if (hadOld == 1 && !_oldWeaponSlots[static_cast<std::size_t>(slot)]) return;
        DropWeapon(slot);
        break;
    }
    case WORLD_EVENT_ID_DAMAGE: {
        const float amount = in.ReadFloat();
        const float x = in.ReadFloat();
        const float y = in.ReadFloat();
        const auto zombie = EventZombie(in.ReadInt());
        const std::string name = ReadByteText(in);
        // Without a name the sender wrote no owner byte, so reading one here would run past the
        // payload.
        const uint8_t owner = name.empty() ? NO_OWNER_ID : in.ReadByte();
        // The -1 means no proxy, since this event does not carry one.
        Damage(amount, zombie, EventWeapon(name, owner, -1), x, y);
        break;
    }
    case WORLD_EVENT_ID_GIVE_HEALTH: GiveHealth(in.ReadFloat()); break;
    case WORLD_EVENT_ID_KILL: {
        const float angle = in.ReadFloat();
        const std::string name = ReadByteText(in);
        uint8_t owner = NO_OWNER_ID;
        int32_t proxy = -1;
        if (!name.empty()) {
            owner = in.ReadByte();
            proxy = in.ReadInt();
        }
        const auto zombie = EventZombie(in.ReadInt());
        Kill(angle, EventWeapon(name, owner, proxy), zombie);
        break;
    }
    case WORLD_EVENT_ID_CHANGE_AMMO: {
        const int32_t ammo = in.ReadInt();
        ChangeAmmo(ammo, in.ReadByte());
        break;
    }
    case WORLD_EVENT_ID_CHANGE_WEAPON_SLOT: ChangeWeaponSlot(in.ReadByte()); break;
    case WORLD_EVENT_ID_FIRE_WEAPON_SLOT: {
        const int32_t slot = in.ReadByte();
        const int32_t alt = in.ReadByte();
        FireWeaponSlot(slot, alt);
        break;
    }
    case WORLD_EVENT_ID_GIVE_BUFF:
        // ReadObject can come back empty, and GiveBuff uses its buff without a test.
        if (auto buff = ReadObject<TBuff>(in)) GiveBuff(buff);
        break;
    case WORLD_EVENT_ID_GIVE_ARMOUR: GiveArmour(in.ReadFloat()); break;
    default: break;  // 12 and 13 are sent by nobody; anything else is not the player's
    }
}

namespace {

bool FiniteFloats(TStream& in, int count)
{
    // Reading stops at the first NaN or infinity, so the stream has advanced by the full count
    // only when the result is true.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(in.ReadFloat())) return false;
    return true;
}

// Event 6 or 8 names a weapon by name, then its owner byte (and for 8 the proxy id).
bool DamagePayloadPasses(TStream& in)
{
    const float amount = in.ReadFloat();
    // Both tests are needed: NaN < 0 is false, so the sign test alone would let NaN through.
    if (!std::isfinite(amount) || amount < 0) return false;  // a negative amount would heal
    // These two are the coordinates that InvokeDamage writes after the amount.
    return FiniteFloats(in, 2);
}

}  // namespace

// Tells the network layer who may send each of the player's events and, for some, which payloads
// pass. A check reads from the start of the payload, so it must follow the order of the matching
// Invoke; changing a payload means changing its check and RecieveWorldEvent as well.
void RegisterPlayerEventRules()
{
    const std::string player = "TPlayer";
    const auto owner = TWorldEventSender::OwningParticipant;
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_START_FIRE, owner, [](TStream& in) { return in.ReadByte() <= 7; });
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_STOP_FIRE, owner);
    // Slot, then flag, as InvokeDropWeapon writes them. A flag other than 0 or 1 fails.
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_DROP_WEAPON, owner, [](TStream& in) {
        const int32_t slot = in.ReadByte();
        return ValidSlotByte(slot) && ValidFlagByte(in.ReadByte());
    });
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_DAMAGE, owner, DamagePayloadPasses);
    // Only the leading angle is checked here. A weapon name or zombie id that matches nothing
    // becomes null later, in EventWeapon and EventZombie.
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_KILL, owner, [](TStream& in) { return FiniteFloats(in, 1); });
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_CHANGE_WEAPON_SLOT, owner,
                    [](TStream& in) { return ValidSlotByte(in.ReadByte()); });
    AllowWorldEvent(player, TPlayer::WORLD_EVENT_ID_FIRE_WEAPON_SLOT, owner, [](TStream& in) {
        const int32_t slot = in.ReadByte();
        return ValidSlotByte(slot) && ValidFlagByte(in.ReadByte());
    });
    // The gifts and weapon changes that objects of the world hand out are the host's; 12 and
    // 13 nobody sends.
    for (int32_t id : {TPlayer::WORLD_EVENT_ID_CHANGE_WEAPON, TPlayer::WORLD_EVENT_ID_CHANGE_WEAPON_MODIFIER,
                       TPlayer::WORLD_EVENT_ID_GIVE_HEALTH, TPlayer::WORLD_EVENT_ID_CHANGE_AMMO,
                       TPlayer::WORLD_EVENT_ID_FORCE_FIRE, TPlayer::WORLD_EVENT_ID_JUMP,
                       TPlayer::WORLD_EVENT_ID_GIVE_BUFF, TPlayer::WORLD_EVENT_ID_GIVE_ARMOUR})
        AllowWorldEvent(player, id, TWorldEventSender::HostOnly);
}
