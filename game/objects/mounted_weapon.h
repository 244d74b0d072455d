#pragma once
// What the map's guns (turrets, projectile spawners) share: a weapon of their own, looked up by
// name and overlaid with its modifier, and the fire loop they play while they fire.
#include <memory>
#include <string>

class TAudioChannel;
class TEntity;
class TWeapon;

// The editor's choice list for a gun's direction field, in direction-index order.
inline constexpr const char* DIRECTION_ITEMS = "North,North East,North West,South,South Eash,South West,East,West";

// A copy of the named weapon with the named modifier merged in, or null when no weapon has
// that name; the copy's owner and proxy belong to the one gun that fires it.
std::shared_ptr<TWeapon> MountedWeaponCopy(const std::string& weaponName, const std::string& modifierName);

// The sound a gun plays from its first shot to its last, on clients only.
class TFiringLoop {
public:
    void Start(TEntity& gun, const TWeapon* weapon);
    void Stop();
    // Follows the listener's distance and the effects volume.
    void UpdateVolume(const TEntity& gun);

private:
    std::shared_ptr<TAudioChannel> channel_;
};
