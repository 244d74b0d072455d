#pragma once
// A solid prop (barrel, crate, car) with health that shots, blasts and area weapons wear down.
// When its health runs out it is destroyed with the effect its map author chose: a delayed
// explosion that hurts everything around it, a fire zone, or a puff of smoke; debris flies and
// the host scatters coins. Damage and destruction are world events (3 and 4); a client reports
// only what its own weapons did.
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"

#include <cstdint>
#include <memory>
#include <string>

class TImage;
class TWeapon;

class TDestroyableSnapshot : public TNetworkEntitySnapshot {
public:
    float _health = 0;
};

class TDestroyable : public TNetworkEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_DAMAGE = 3;
    static constexpr int32_t WORLD_EVENT_ID_DESTROY = 4;
    static constexpr int32_t DAMAGE_ZONE_LIFETIME = 15000;
    static constexpr int32_t DAMAGE_DELAY = 250;
    static constexpr int32_t EFFECT_NONE = 0, EFFECT_EXPLODE = 1, EFFECT_FIRE = 2, EFFECT_SMOKE = 3;
    // The owner byte of a weapon without owner, and the weapon byte of no weapon.
    static constexpr uint8_t NO_OWNER_ID = 254;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Destroyable";
    float _health = 3.0f;
    int32_t _damageType = EFFECT_EXPLODE;
    int32_t _gibEffect = 1;
    float _range = 48.0f;
    float _damage = 10.0f;
    float _startHealth = 3.0f;
    int64_t _damageTimer = 0;
    std::shared_ptr<TWeapon> _destroyWeapon;
    int32_t _destroyed = 0;
    int32_t max_coins = 30, min_coins = 10;
    int32_t _spawnedCoins = 0;

    TDestroyable();

    void HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y) override;
    void HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle) override;
    void HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle) override;
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override;

    // Host: event 3 for every machine. Client: event 3 to the host for its own weapon's damage
    // (the host applies and relays it); another's damage is left to the machine that owns it.
    void InvokeDamage(float amount, const std::shared_ptr<TWeapon>& weapon);
    void Damage(float amount, const std::shared_ptr<TWeapon>& weapon);
    // Event 4, from the host or from the client whose weapon it was.
    void InvokeDestroy(const std::shared_ptr<TWeapon>& weapon);
    // The effects, once.
    void Destroy(const std::shared_ptr<TWeapon>& weapon);
    void ApplyEffectDamage();
    // The debris kind as a table index: one outside 0-2 reads as none.
    int GibIndex() const;

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;
    void Dispose() override;

private:
    bool MaySend(const std::shared_ptr<TWeapon>& weapon) const;
    void SendWeaponEvent(int32_t id, const std::shared_ptr<TWeapon>& weapon, const float* amount);
    void JoinHitTargets();
    void SpawnExplosionEffects();
    void PlayPoof();
    void SpawnFireZone();
    void SpawnDebris();
    void SpawnSmokePuff();
};

// The class's default picture, shared by every destroyable.
std::shared_ptr<TImage> DefaultDestroyableImage();
void RegisterDestroyableClasses();
