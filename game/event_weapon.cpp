/*
 * Packs a weapon into three bytes for a world event and builds a weapon from them again; the
 * reader and the writer must keep the same byte order.
 */
#include "game/event_weapon.h"

#include "net/network_client.h"
#include "platform/stream.h"
#include "world/weapons/weapon.h"

TEventWeaponBytes EventWeaponBytes(const TWeapon& weapon)
{
    // A missing owner and an owner that is no network client both give null here, and so are sent
    // as 254.
    const auto* owner = dynamic_cast<const TNetworkClient*>(weapon.Owner.get());
    // The casts keep the low eight bits, so 256 would be sent as 0.
    return {static_cast<uint8_t>(weapon.UniqueID), static_cast<uint8_t>(weapon.UniqueModifierID),
            owner ? static_cast<uint8_t>(owner->_id) : NO_EVENT_WEAPON_OWNER};
}

void WriteEventWeapon(TStream& stream, const TWeapon& weapon)
{
    const TEventWeaponBytes bytes = EventWeaponBytes(weapon);
    stream.WriteByte(bytes.Weapon);
    stream.WriteByte(bytes.Modifier);
    stream.WriteByte(bytes.Owner);
}

TEventWeaponBytes ReadEventWeaponBytes(TStream& stream)
{
    TEventWeaponBytes bytes;
    bytes.Weapon = stream.ReadByte();
    bytes.Modifier = stream.ReadByte();
    bytes.Owner = stream.ReadByte();
    return bytes;
}

std::shared_ptr<TWeapon> RebuildEventWeapon(const TEventWeaponBytes& bytes)
{
    const auto weapon = TWeapon::GetByID(bytes.Weapon);
    if (!weapon) return nullptr;
    // The modifier and the owner go on the copy, not on the weapon found by ID.
    auto copy = weapon->Copy();
    if (const auto modifier = TWeapon::GetModifierByID(bytes.Modifier)) copy->Merge(*modifier);
    copy->Owner = bytes.Owner == NO_EVENT_WEAPON_OWNER ? nullptr : TNetworkClient::FindByID(bytes.Owner);
    return copy;
}
