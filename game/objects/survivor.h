#pragma once
// A stranded person to escort. Held interact for three seconds talks them into following; they
// then walk after the nearest player within reach until they step into a safe zone, which pays
// the team and takes them off the map. Zombies hunt a follower: each hit costs score and
// freezes them a moment, a death costs more and they come back at their start point five
// seconds later. Weapons never hurt them. The host moves and judges them; clients get the rest
// from the snapshot and the world events.
#include "game/interactive_entity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAnimation;
class TImage;
class TPlayer;

class TSurvivorSnapshot : public TInteractiveEntitySnapshot {
public:
    float X = 0, Y = 0;
    int32_t _direction = 0;
    int32_t _dead = 0;
    float _health = 0;
    std::string _name;
};

class TSurvivor : public TInteractiveEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_LOST_PLAYER = 1;
    static constexpr int32_t WORLD_EVENT_ID_DAMAGE = 3;
    static constexpr int32_t WORLD_EVENT_ID_KILL = 4;
    static constexpr int32_t WORLD_EVENT_ID_RESPAWN = 5;
    static constexpr int32_t WORLD_EVENT_ID_SAFE = 6;
    // The follow circle's diameter; a player counts as near within half of it.
    static constexpr float FOLLOW_RADIUS = 200.0f;
    static constexpr float FOLLOW_DISTANCE_MIN = 32.0f;
    static constexpr float RADIUS_ALPHA_INC = 0.07f;
    static constexpr float MOVE_SPEED = 0.75f;
    static constexpr float PUSH_AWAY_DISTANCE = 18.0f;
    static constexpr int32_t DIR_CHANGE_INTERVAL_MIN = 3000;
    static constexpr int32_t DIR_CHANGE_INTERVAL_MAX = 10000;
    // While frozen by a hit the survivor turns this much more often.
    static constexpr float FROZEN_TURN_FACTOR = 0.15f;
    static constexpr int32_t HIT_STOP_MOVEMENT_INTERVAL = 1000;
    static constexpr float START_HEALTH = 200.0f;
    static constexpr int32_t RESPAWN_DELAY = 5000;
    static constexpr int32_t NAME_COUNT = 56;

    std::array<std::shared_ptr<TAnimation>, 8> _walkAnimations, _hurtAnimations;
    int32_t EditorEnabled = 1;
    std::string EditorName = "Survivor";
    std::string _name;
    int32_t _followingPlayer = 0;
    std::shared_ptr<TPlayer> _followingPlayerObject;
    float _radiusAlpha = 0;
    int32_t _inLOS = 0;
    int32_t _direction = 3;
    float _lastFrameX = 0, _lastFrameY = 0;
    int64_t _directionChangeTimer;
    int64_t _hitStopMovementTimer;
    float _health = START_HEALTH, _maxHealth = START_HEALTH;
    int32_t _dead = 0;
    float _startX = 0, _startY = 0;
    int64_t _respawnTimer;
    int32_t _hitScore = -10;
    int32_t _killScore = -100;
    int32_t _safeScore = 5000;

    // The six nicknames, then the personal names; one personal name is listed twice.
    static const std::array<std::string, NAME_COUNT>& Names();

    TSurvivor();

    void HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y) override {}
    void HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle) override {}
    void HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle) override {}
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override {}
    // Host: every slash is a damage event.
    void SlashedByZombie(float damage, const std::shared_ptr<TEntity>& zombie) override;

    // The interactive record only; loading puts the collision box at the feet (the whole image
    // in the editor) and takes the position as the start point.
    void Load(TStream& stream) override;
    void Render() override;
    void RenderHUD() override;
    void Update() override;
    // Survivors, zombies and players are walked through; walls and solid objects are not.
    int CanMoveTo(float x, float y) override;
    void PaintCollision(int32_t mask) override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    int CanInteract(const std::shared_ptr<TPlayer>& player) override { return _followingPlayer == 0 ? 1 : 0; }
    void LoadFromSnapshot(const TNetworkEntitySnapshot& snapshot) override;

    // The box at the feet outside the editor, the whole image inside it; the start point here.
    void SettleAtStart();
    // Host only: the event to every machine.
    void InvokeDamage(float amount);
    void InvokeKill();
    void InvokeRespawn();
    void InvokeSafe();
    // Any machine: nobody is near any more.
    void InvokeLostPlayer();
    void Damage(float amount);
    void Kill();
    void Despawn();
    void Respawn(float x, float y);
    void Safe();
    void LostPlayer();
    void PushAwayFromSurvivors();

    // The facing as a table index: a direction outside 0-7 from a peer is not used.
    int Facing() const;

private:
    // The players of the session whose collision-box centre is within reach of the image centre.
    std::vector<std::shared_ptr<TPlayer>> PlayersNear() const;
    bool InSafeZone() const;
    // Whether the survivor is frozen by a recent hit.
    bool Frozen() const;
    void TurnAtRandom();
    void FollowPlayer();
    void UpdateWalkAnimation();
    void SendEvent(int32_t id);
    // Client effects.
    void ShowDamage();
    void ShowDeath();
    void ShowRescue();
    void ShowScore(int32_t score);
};

// A rectangle on the map that a following survivor is safe in; shown only in the editor.
class TSurvivorSafeZone : public TEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Survivor Safe Zone";

    TSurvivorSafeZone();
    void Update() override {}
    void Render() override;
};

// The shared pictures: the survivor's (every walk and hurt direction) and the safe zone's.
std::shared_ptr<TImage> SurvivorImage();
std::shared_ptr<TImage> SurvivorZoneImage();

// The survivor's and safe zone's classes and world-event rows.
void RegisterSurvivorClasses();
// Zombies hunt following survivors; the HUD shows their health.
void WireSurvivorServices();
