#pragma once
// A map trap that fires a named weapon in one of the eight directions, shot after shot at the
// weapon's interval, while it is active. Map events switch it on and off on the host; the
// active flag reaches clients in the snapshot and every machine fires the shots itself.
#include "game/network_entity.h"
#include "game/objects/mounted_weapon.h"
#include "net/network_entity_snapshot.h"

#include <cstdint>
#include <memory>
#include <string>

class TWeapon;

class TProjectileSpawnerSnapshot : public TNetworkEntitySnapshot {
public:
    int32_t _active = 0;
};

class TProjectileSpawner : public TNetworkEntity {
public:
    // The client id of the shots: no participant.
    static constexpr int32_t NO_CLIENT = 255;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Projectile Spawner";
    int32_t _active = 0;
    int32_t _lastActive = 0;
    std::string _weaponName = "Pistol";
    std::string _weaponModifierName;
    int32_t _direction = 3;
    std::shared_ptr<TWeapon> _activeWeapon;
    int64_t _fireIntervalTimer;

    TProjectileSpawner();

    // Host: a map event toggles it.
    void OnTriggered(const std::shared_ptr<TEntity>& source) override;
    bool CanFire() const;
    void Fire();
    void StartFiring();
    void StopFiring();

    void Save(TStream& stream) const override;
    // The weapon is looked up after the record; an unknown one is logged once and never fires.
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    void Dispose() override;

private:
    TFiringLoop _firingLoop;
};

void RegisterProjectileSpawnerClasses();
