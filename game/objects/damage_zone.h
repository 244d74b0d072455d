#pragma once
// An area that hurts every hit target inside it twice a second: a rectangle, or a circle that
// spreads out to its range; clients draw flames over it. The damage is credited to the
// "Flamethrower" weapon, without which the zone hurts and draws nothing.
#include "game/interactive_entity.h"
#include "game/network_entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TWeapon;

// The zone shares the interactive record's layout; those fields find nothing on the zone.
class TDamageZoneSnapshot : public TInteractiveEntitySnapshot {};

class TDamageZone : public TNetworkEntity {
public:
    static constexpr float PARTICLES_PER_SQUARE_PIXEL = 0.0004f;
    static constexpr float RANGE_INCREMENT = 0.25f;
    // The range that means "use the rectangle".
    static constexpr float RECTANGLE = -1.0f;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Damage Zone";
    float _damage_per_second = 8.0f;
    int32_t _effect = 1;
    float _range = RECTANGLE;
    int32_t _lifetime = -1;
    int64_t _lifetimeTimer;
    int64_t _damageTimer;
    int32_t _damageInterval = 500;
    float _realRange = 0;
    std::shared_ptr<TWeapon> _flamethrowerWeapon;

    TDamageZone();

    // Whether the entity lies in the zone now.
    bool Contains(const TEntity& target) const;

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;

private:
    void HurtTargets();
    void SpawnFlames();
};

void RegisterDamageZoneClasses();
