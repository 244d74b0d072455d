/*
 * Turns one constant table into the weapon and ammo pickups. A row's index selects its class, and
 * its constructor looks up the weapon or modifier the row names, so the later decisions work from
 * the row and that definition. CanPlayerPickup tells whether a player has room for it,
 * DoesPlayerWant rates it, and GivePickup hands it over through the player's Invoke calls on the
 * host. Without a definition the pickup still exists, but it is refused and gives nothing.
 */
#include "game/weapon_pickups.h"

#include "engine/log.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/profile_services.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "world/weapons/weapon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>

namespace {

using TWant = TWeaponPickupRow::TWant;

// The position of a row is part of its identity: TWeaponPickupOf takes the index, and the class
// aliases in the header repeat it. Moving or inserting a row therefore means changing the aliases
// and the check below as well. The table has static storage, so the row references that pickups
// keep stay valid.
constexpr std::array<TWeaponPickupRow, 17> WEAPON_PICKUP_ROWS = {{
    {"TShotgunPickup", "Shotgun Pickup", "Shotgun", false, "Shotgun.ini", "shotgun_pickup.wav", 500, "Buy Shotgun"},
    {"TDoubleBarrelShotgunPickup", "Double Barrel Shotgun Pickup", "Double Barrel Shotgun", false,
     "DoubleBarrelShotgun.ini", "doublebarrelshotgun_pickup.wav", 1000, "Buy Double Barrel Shotgun"},
    {"TScatterGunPickup", "Scatter Gun Pickup", "Scatter Gun", false, "Scatter_Gun.ini", "scattergun_pickup.wav", 1500,
     "Buy Scatter Gun"},
    {"TBaseballBatPickup", "Baseball Bat Pickup", "Baseball Bat", false, "Baseball_Bat.ini", "melee_pickup.wav", 500,
     "Buy Baseball Bat"},
    {"TUziPickup", "Uzi Pickup", "Uzi", false, "uzi.ini", "uzi_pickup.wav", 500, "Buy Uzi"},
    {"TMagnumPickup", "Magnum Pickup", "Magnum", false, "magnum.ini", "magnum_pickup.wav", 1500, "Buy Magnum"},
    {"TGrenadeLauncherPickup", "Grenade Launcher Pickup", "Grenade Launcher", false, "grenade_launcher.ini",
     "grenade_launcher_pickup.wav", 1500, "Buy Grenade Launcher"},
    {"TStickyLauncherPickup", "Sticky Launcher Pickup", "Sticky Launcher", false, "sticky_launcher.ini",
     "sticky_launcher_pickup.wav", 1500, "Buy Sticky Launcher"},
    {"TRocketLauncherPickup", "Rocket Launcher Pickup", "Rocket Launcher", false, "rocket_launcher.ini",
     "rocket_launcher_pickup.wav", 3000, "Buy Rocket Launcher"},
    {"TRPCPickup", "RPC Pickup", "RPC", false, "rpc.ini", "rpc_pickup.wav", 3000, "Buy RPC"},
    {"TFlamethrowerPickup", "Flamethrower Pickup", "Flamethrower", false, "Flamethrower.ini",
     "Flamethrower_pickup.wav", 2000, "Buy Flamethrower", TWant::Placeable},
    {"TFreezeRayPickup", "Freeze Ray Pickup", "Freeze Ray", false, "Freeze_Ray.ini", "FreezeRay_pickup.wav", 2000,
     "Buy Freeze Ray", TWant::Placeable},
    {"TTripminePickup", "Tripmine Pickup", "Tripmine", false, "Tripmine.ini", "Tripmine_pickup.wav", 1000,
     "Buy Tripmine", TWant::Placeable},
    {"TTurretPickup", "Turret Pickup", "Turret", false, "Turret.ini", "Turret_pickup.wav", 2000, "Buy Turret",
     TWant::Placeable, true},
    {"TExplosiveAmmoPickup", "Explosive Ammo Pickup", "Explosive", true, "ExplosiveAmmo.ini",
     "ExplosiveAmmo_pickup.wav", 1000, "Buy Explosive Ammo"},
    {"TIncendiaryAmmoPickup", "Incendiary Ammo Pickup", "Incendiary", true, "IncendiaryAmmo.ini",
     "IncendiaryAmmo_pickup.wav", 1000, "Buy Incendiary Ammo"},
    {"TFreezeAmmoPickup", "Freeze Ammo Pickup", "Freeze", true, "FreezeAmmo.ini", "FreezeAmmo_pickup.wav", 1000,
     "Buy Freeze Ammo"},
}};

// Stops the build when a row changes its place, since an alias such as TUziPickup (index 4) would
// otherwise silently become another pickup.
static_assert(std::string_view(WEAPON_PICKUP_ROWS[0].ClassName) == "TShotgunPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[1].ClassName) == "TDoubleBarrelShotgunPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[2].ClassName) == "TScatterGunPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[3].ClassName) == "TBaseballBatPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[4].ClassName) == "TUziPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[5].ClassName) == "TMagnumPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[6].ClassName) == "TGrenadeLauncherPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[7].ClassName) == "TStickyLauncherPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[8].ClassName) == "TRocketLauncherPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[9].ClassName) == "TRPCPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[10].ClassName) == "TFlamethrowerPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[11].ClassName) == "TFreezeRayPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[12].ClassName) == "TTripminePickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[13].ClassName) == "TTurretPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[14].ClassName) == "TExplosiveAmmoPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[15].ClassName) == "TIncendiaryAmmoPickup" &&
              std::string_view(WEAPON_PICKUP_ROWS[16].ClassName) == "TFreezeAmmoPickup");

// A map may hold a pickup whose weapon the installed files lack: said once per name.
void ReportMissingDefinition(const TWeaponPickupRow& row)
{
    // Lives across calls, so many copies of a pickup on a map give one log line; insert reports
    // false for a name that is already there.
    static std::set<std::string> reported;
    if (!reported.insert(row.Carries).second) return;
    Log(std::string(row.ClassName) + " carries " + (row.IsModifier ? "modifier" : "weapon") + " '" + row.Carries +
            "', which no definition names; nobody can take it.",
        2);
}

bool ListsModifier(const TWeapon& weapon, const std::string& modifierName)
{
    // Both sides are lowered, so the spelling of a modifier in a weapon's definition may differ in
    // case from the table's.
    const std::string wanted = ToLower(modifierName);
    return std::any_of(weapon.Modifiers_Modifier.begin(), weapon.Modifiers_Modifier.end(),
                       [&](const std::string& entry) { return ToLower(entry) == wanted; });
}

// The fold expands to one RegisterType call per index, each with its own class, the row's class
// name and TWeaponPickup as the parent.
template <std::size_t... Rows>
void RegisterEachWeaponPickup(std::index_sequence<Rows...>)
{
    (RegisterType<TWeaponPickupOf<Rows>, TWeaponPickup>(WEAPON_PICKUP_ROWS[Rows].ClassName), ...);
}

}  // namespace

// The span only views the table and copies nothing; it stays valid because the table is never
// destroyed during the run.
std::span<const TWeaponPickupRow> WeaponPickupRows() { return WEAPON_PICKUP_ROWS; }

TWeaponPickup::TWeaponPickup(const TWeaponPickupRow& row) : EditorName(row.EditorName), _row(row)
{
    // Weapons and modifiers are looked up by separate functions, so IsModifier must match what
    // Carries names. A null result is kept, and the methods below test for it.
    _shotgun = row.IsModifier ? TWeapon::GetModifierByName(row.Carries) : TWeapon::GetByName(row.Carries);
    if (!_shotgun) ReportMissingDefinition(row);
    UseMedia(row.ImageFile, row.SoundFile);
    InteractPrice = row.Price;
    InteractDescription = row.Description;
    InteractModifier.clear();
}

int32_t TWeaponPickup::ModifierAmmoFor(const TPlayer& player) const
{
    if (!player._currentWeapon || !_shotgun) return 0;
    // The product is rounded down once, at the end: an initial ammo of 30, a capacity of 1.5 and a
    // factor of 0.5 make 22.5, so 22.
    return static_cast<int32_t>(std::floor(static_cast<float>(player._currentWeapon->Settings_Initial_Ammo) *
                                           player.OwnerPerks().AmmoCapacityModifier *
                                           _shotgun->Settings_Initial_Ammo_Factor));
}

void TWeaponPickup::GivePickup(const std::shared_ptr<TPlayer>& player)
{
    // Away from the host this is only the sound; the weapon and ammo changes are started by the
    // host alone.
    if (!IsHost()) {
        PlayPickupSoundFor(*player);
        return;
    }
    if (!_shotgun) return;
    if (_row.IsModifier) {
        if (!player->_currentWeapon) return;
        // Worked out before the Invoke calls, so the amount rests on the weapon as it was held
        // when the pickup was taken.
        const int32_t amount = ModifierAmmoFor(*player);
        player->InvokeChangeWeaponModifier(_row.Carries);
        player->InvokeChangeAmmo(amount);
        return;
    }
    // Must be decided before InvokeChangeWeapon: afterwards the held weapon may already be the
    // carried one, and the comparison would no longer tell whether the player had it before.
    const bool topUp = _instantRespawn == 1 && player->_currentWeapon &&
                       EqualsIgnoreCase(player->_currentWeapon->Settings_Name, _shotgun->Settings_Name);
    player->InvokeChangeWeapon(_row.Carries, 0);
    if (topUp) player->InvokeChangeAmmo(_shotgun->Settings_Initial_Ammo);
}

// Returns 1 or 0. An ammo pickup needs a held weapon that lists the modifier, and is refused once
// the player has as much of that ammo as the pickup would give.
int TWeaponPickup::CanPlayerPickup(const std::shared_ptr<TPlayer>& player)
{
    if (!_shotgun) return 0;
    if (_row.IsModifier) {
        const auto& current = player->_currentWeapon;
        if (!current || !ListsModifier(*current, _row.Carries)) return 0;
        return player->GetAmmoForWeaponModifier(*_shotgun) < ModifierAmmoFor(*player) ? 1 : 0;
    }
    const int32_t ammo = player->GetAmmoForWeapon(*_shotgun);
    // With a maximum of 40 and a rank capacity of 1.25 the cap is 50; a row with CapIgnoresRank
    // stays at 40.
    const float capacity = _row.CapIgnoresRank ? 1.0f : player->OwnerPerks().AmmoCapacityModifier;
    const int32_t cap = static_cast<int32_t>(std::floor(static_cast<float>(_shotgun->Settings_Max_Ammo) * capacity));
    // A negative ammo count passes whatever the cap is; a count equal to the cap is refused.
    return ammo < 0 || ammo < cap ? 1 : 0;
}

// Rates the pickup from 0 to 4, the first matching case winning: 4 for a player with no weapon or
// the pistol, 2 when ammo for the carried weapon is low, 1 for a placeable that is not in hand.
// Ammo pickups and missing definitions rate 0.
float TWeaponPickup::DoesPlayerWant(const std::shared_ptr<TPlayer>& player)
{
    if (_row.IsModifier || !_shotgun) return 0.0f;
    const auto& current = player->_currentWeapon;
    if (!current || EqualsIgnoreCase(current->Settings_Name, "pistol")) return 4.0f;
    // The threshold comes from the held weapon, not the carried one: if the held weapon starts
    // with 30, fewer than 10 rounds for the carried weapon count as low.
    if (static_cast<float>(player->GetAmmoForWeapon(*_shotgun)) < static_cast<float>(current->Settings_Initial_Ammo) / 3)
        return 2.0f;
    if (_row.Want == TWant::Placeable) return EqualsIgnoreCase(current->Settings_Name, _shotgun->Settings_Name) ? 0.0f : 1.0f;
    return 0.0f;
}

void RegisterWeaponPickupClasses()
{
    // The editor fields are registered once, on the shared base that the row classes then name as
    // their parent.
    RegisterType<TWeaponPickup, TPickup>("TWeaponPickup")
        .Field("EditorEnabled", &TWeaponPickup::EditorEnabled)
        .Field("EditorName", &TWeaponPickup::EditorName);
    // The sequence takes its length from the table, so an added row is registered without a change
    // here.
    RegisterEachWeaponPickup(std::make_index_sequence<WEAPON_PICKUP_ROWS.size()>());
}
