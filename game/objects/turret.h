#pragma once
// An automatic gun on the floor. The host turns it through the eight directions looking for
// zombies (and players when allowed) in range and sight, then tracks and fires at one,
// sweeping its aim across its spread; every machine fires the shots and plays the effects
// from the replicated state. One placed by a player belongs to that participant, uses up
// ammunition and can be moved by its owner with the interact key.
#include "game/interactive_entity.h"
#include "game/objects/mounted_weapon.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TAnimation;
class TWeapon;

class TTurretSnapshot : public TInteractiveEntitySnapshot {
public:
    float X = 0, Y = 0;
    uint8_t _direction = 0;
    uint8_t _state = 0;
    uint16_t _ammo = 0;
    uint8_t _placedByPlayer = 0;
    float _sweepMotionIndex = 0;
};

// The ammunition a picked-up turret keeps until it is put down again.
class TTurretMetaData : public TObject {
public:
    int32_t Ammo = 0;
};

class TTurret : public TInteractiveEntity {
public:
    static constexpr int32_t STATE_SCANNING = 0;
    static constexpr int32_t STATE_FIRING = 1;
    static constexpr int32_t SCANNING_TURN_INTERVAL = 350;
    static constexpr float START_AMMO_MULTIPLIER = 4.0f;
    // The controller of a turret that belongs to no participant.
    static constexpr int32_t SERVER_CONTROLLER = 4;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Turret";
    int32_t _controller = 0;
    float _radius = 150.0f;
    float _spread = 45.0f;
    std::string _weaponName = "Uzi";
    std::string _weaponModifierName;
    int32_t _direction = 3;
    int32_t _stationary = 0;
    int32_t _targetPlayer = 0;
    std::shared_ptr<TWeapon> _fireWeapon;
    std::shared_ptr<TWeapon> _weapon, _weaponModifier, _activeWeapon;
    std::array<std::shared_ptr<TAnimation>, 8> _turnAnimations;
    int32_t _state = STATE_SCANNING;
    int64_t _scanningTurnTimer = 0;
    std::weak_ptr<TEntity> _trackingTarget;
    int32_t SCANNING_TURN_LOSE_PLAYER_INTERVAL = 2000;
    int32_t _lastState = STATE_SCANNING;
    TFiringLoop _firingLoop;
    int64_t _fireIntervalTimer = 0;
    float _sweepMotionIndex = 0;
    int32_t _sweepMotionDir = 0;
    int64_t _sweepMotionTimer;
    int32_t SWEEP_MOTION_INTERVAL = 10;
    float SWEEP_MOTION_INCREMENT = 1.0f;
    int32_t _muzzleFlashDuration = 0;
    float _muzzleFlashScale = 0;
    int64_t _muzzleFlashTimer;
    int32_t _ammo = 0;
    int32_t _startAmmo = 0;
    int32_t _placedByPlayer = 0;
    float _angleToTarget = 0;
    float _innerRadius = 10.0f;

    static const std::array<std::array<int, 2>, 8> MuzzleOffsets;

    TTurret();
    ~TTurret() override;

    // The weapons by name, the start ammunition (the meta object's when given) and the turn
    // animations of the controller's colour.
    void InitializeMeta(const std::shared_ptr<TObject>& meta);
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // The owner picks the turret up: it is put down again in front of them with what it has left.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    bool CanFire() const;
    void Fire();
    void StartFiring();
    void StopFiring();
    // Whether the collision box placed at (x, y) meets the map's collision on the turret's layer.
    int IsColliding(float x, float y);

    // Own record first, then the interactive entity's.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Update() override;
    void Render() override;
    void RenderHUD() override;
    void Dispose() override;

    // The shared pictures and sound, loaded on the first call.
    static void LoadResources();
    static std::shared_ptr<TImage> TurretImage();
    // Every turret that exists and is not disposed, oldest first, without walking the whole
    // entity list (zombie spawning asks for each candidate spot). visit must neither make nor
    // destroy turrets.
    static void ForEachLive(const std::function<void(const TTurret&)>& visit);

    // The facing as a table index: a direction outside 0-7 from a peer is not used.
    int Facing() const;
    void MuzzlePoint(float& x, float& y) const;

private:
    void UpdateHost();
    void Scan();
    void Track();
    // Whether the entity may be a target at all (kind, alive, visible).
    bool IsCandidate(const TEntity& entity) const;
    bool TargetIsDead(const TEntity& target) const;
    void StopTracking(int64_t holdTurnUntil);
    void Deplete();
    void KeepDirectionInRange();
    // Client effects: the shot's sound and casing, the puff when it goes.
    void PlayShotEffects(float muzzleX, float muzzleY);
    void LeaveDisposalPuff();

    int32_t _validDirection = 3;
    bool _missingWeaponLogged = false;
};

// The turret's classes, its placement entries, the player's turret hooks and the radius zombie
// spawning keeps clear of.
void RegisterTurretClasses();
void WireTurretServices();
