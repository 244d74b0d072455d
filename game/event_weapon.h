#pragma once
// A weapon inside a world event: three bytes, its unique ID, its modifier's unique ID and
// the owning participant's id (254 for none). Every machine rebuilds the same copy of the
// weapon merged with the modifier, its Owner set.
#include <cstdint>
#include <memory>

class TStream;
class TWeapon;

constexpr uint8_t NO_EVENT_WEAPON_OWNER = 254;

struct TEventWeaponBytes {
    uint8_t Weapon = 0, Modifier = 0, Owner = NO_EVENT_WEAPON_OWNER;
};

TEventWeaponBytes EventWeaponBytes(const TWeapon& weapon);
// The three bytes in a row.
void WriteEventWeapon(TStream& stream, const TWeapon& weapon);
TEventWeaponBytes ReadEventWeaponBytes(TStream& stream);
// Null when the ID names no loaded weapon.
std::shared_ptr<TWeapon> RebuildEventWeapon(const TEventWeaponBytes& bytes);
