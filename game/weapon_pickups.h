#pragma once
// The seventeen pickups that give a weapon or an ammo modifier for the held weapon. They
// differ only in a row of one table (names, picture, sound, price, what they carry); one body
// serves them all, and each row is its own class, registered by its name.
#include "game/pickup.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class TWeapon;

struct TWeaponPickupRow {
    // How much the movement bot wants the weapon once it holds a better one than the pistol.
    enum class TWant { Ammo, Placeable };
    const char* ClassName;
    const char* EditorName;
    const char* Carries;  // a weapon name, or a modifier name for ammo pickups
    bool IsModifier;
    const char* ImageFile;
    const char* SoundFile;
    int32_t Price;
    const char* Description;
    TWant Want = TWant::Ammo;
    bool CapIgnoresRank = false;  // the turret's cap is its maximum alone
};

std::span<const TWeaponPickupRow> WeaponPickupRows();

class TWeaponPickup : public TPickup {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName;
    // What the pickup carries (named so in every member): the weapon or the modifier; null
    // when no definition has the name, and then nobody can take it.
    std::shared_ptr<TWeapon> _shotgun;

    explicit TWeaponPickup(const TWeaponPickupRow& row);
    const TWeaponPickupRow& Row() const { return _row; }

    void GivePickup(const std::shared_ptr<TPlayer>& player) override;
    int CanPlayerPickup(const std::shared_ptr<TPlayer>& player) override;
    float DoesPlayerWant(const std::shared_ptr<TPlayer>& player) override;
    // Ammo pickups: floor(the held weapon's initial ammo x the rank's capacity x the
    // modifier's factor); 0 without a held weapon.
    int32_t ModifierAmmoFor(const TPlayer& player) const;

private:
    const TWeaponPickupRow& _row;
};

// One class per row of the table.
template <std::size_t RowIndex>
class TWeaponPickupOf final : public TWeaponPickup {
public:
    TWeaponPickupOf() : TWeaponPickup(WeaponPickupRows()[RowIndex]) {}
};

// The rows by their class names (the table checks that the names match).
using TShotgunPickup = TWeaponPickupOf<0>;
using TDoubleBarrelShotgunPickup = TWeaponPickupOf<1>;
using TScatterGunPickup = TWeaponPickupOf<2>;
using TBaseballBatPickup = TWeaponPickupOf<3>;
using TUziPickup = TWeaponPickupOf<4>;
using TMagnumPickup = TWeaponPickupOf<5>;
using TGrenadeLauncherPickup = TWeaponPickupOf<6>;
using TStickyLauncherPickup = TWeaponPickupOf<7>;
using TRocketLauncherPickup = TWeaponPickupOf<8>;
using TRPCPickup = TWeaponPickupOf<9>;
using TFlamethrowerPickup = TWeaponPickupOf<10>;
using TFreezeRayPickup = TWeaponPickupOf<11>;
using TTripminePickup = TWeaponPickupOf<12>;
using TTurretPickup = TWeaponPickupOf<13>;
using TExplosiveAmmoPickup = TWeaponPickupOf<14>;
using TIncendiaryAmmoPickup = TWeaponPickupOf<15>;
using TFreezeAmmoPickup = TWeaponPickupOf<16>;

void RegisterWeaponPickupClasses();
