#pragma once
// The enemy: a networked entity that walks to the nearest living target, slashes it at close
// range, breaks boarded barricades on its way and keeps a little apart from its own kind.
// Every machine runs Update and UpdateAI on every zombie; the host alone chooses targets,
// chases, spawns and disposes of zombies off screen, and its snapshots correct the clients.
// Hits are judged by one machine (the weapon owner's, or the host for ownerless weapons) and
// reach every machine as world events 3 to 7 (zombie_damage.cpp).
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"
#include "platform/object_list.h"

#include <array>
#include <cstdint>
#include <memory>

class TAnimation;
class TImage;
class TPlayer;
class TSound;
class TWeapon;
class TZombieBarricade;

class TZombieSnapshot : public TNetworkEntitySnapshot {
public:
    float X = 0, Y = 0;
    float _health = 0;
    uint8_t _direction = 0;
    uint8_t _hasBrokenBarricade = 0;
    uint8_t _crawlingUpFromGround = 0;
};

class TZombie : public TNetworkEntity {
public:
    static constexpr int32_t STATE_LURCHING = 1;
    static constexpr float LURCH_SPEED = 0.4f, LURCH_SPEED_RANDOM = 0.1f, LURCH_SPEED_MAX = 1.75f;
    static constexpr int32_t FAST_ZOMBIE_CHANCE = 10;
    static constexpr float FAST_ZOMBIE_BOOST = 0.3f;
    static constexpr float DECAPITATE_SPEED = 0.8f, IGNITE_SPEED = 0.8f;
    static constexpr float LOS_SPEED_INCREASE = 1.0f;
    static constexpr int32_t LOS_MOVE_TOWARDS_INTERVAL = 200;
    static constexpr int32_t MINIMUM_TIME_BETWEEN_TARGET_CHANGES = 1000;
    static constexpr float SWIPE_RADIUS = 30, BARRICADE_SWIPE_RADIUS = 12;
    static constexpr float SLASH_BARRICADE_DAMAGE = 8.0f;
    static constexpr float PUSH_AWAY_DISTANCE = 18.0f;
    static constexpr int32_t OFFSCREEN_DISPOSE_TIME = 3600;
    static constexpr float DISPOSE_DISTANCE = 3000.0f;
    static constexpr int32_t CRAWL_AI_DELAY = 0;
    static constexpr int32_t DELAY_BETWEEN_GROUND_SPAWNS_MIN = 1000, DELAY_BETWEEN_GROUND_SPAWNS_MAX = 3000;
    static constexpr int32_t GROUND_SPAWN_CHANCE = 2;
    static constexpr float MIN_GROUND_DISTANCE_FROM_PLAYER = 32, MAX_GROUND_DISTANCE_FROM_PLAYER = 300;
    static constexpr int32_t WORLD_EVENT_ID_DAMAGE = 3, WORLD_EVENT_ID_KILL = 4, WORLD_EVENT_ID_DECAPITATE = 5,
                             WORLD_EVENT_ID_IGNITE = 6, WORLD_EVENT_ID_FREEZE = 7;
    static constexpr int32_t DECAPITATE_BLEED_TIMER = 5000, DECAPITATE_GORE_INTERVAL = 100;
    static constexpr int32_t IGNITE_SCORE_INTERVAL = 1000, FROZEN_SCORE_INTERVAL = 1000, FROZEN_GROW_INTERVAL = 250;
    // Start of the closest-entity searches: the distance reported when nothing was found.
    static constexpr float NO_DISTANCE = 100000000.0f;

    int64_t _offscreenTimer;
    int32_t _underOutsideContol = 0;
    int32_t _hasBeenOnScreen = 0;
    std::shared_ptr<TImage> _gibsImage;
    int32_t _decapitateScore = 15, _igniteScore = 15, _freezeScore = 30;
    int32_t _dead = 0;
    int32_t _dontUpdateZombie = 0;
    std::array<std::shared_ptr<TAnimation>, 8> _walkAnimations, _walkNoHeadAnimations, _attackAnimations,
        _hurtAnimations, _deadAnimations, _deadNoHeadAnimations, _deadBurntAnimations, _walkBurntAnimations;
    std::shared_ptr<TAnimation> _riseFromGroundStartAnimation, _riseFromGroundEndAnimation;
    float _lurchSpeed;
    int32_t SLASH_INTERVAL = 750;
    float SLASH_DAMAGE = 4.5f;
    int32_t max_coins = 100, min_coins = 50;
    int32_t _spawnedCoins = 0;
    int32_t _state = STATE_LURCHING;
    int32_t _direction = 3;
    float _lastFrameX = 0, _lastFrameY = 0;
    float START_HEALTH = 35.0f;
    float _maxHealth, _health;
    std::shared_ptr<TEntity> _targetPlayer;
    int64_t _timeSinceLastTargetChange;
    int32_t _swiping = 0;
    int64_t _slashTimer;
    int32_t _swipingBarricade = 0;
    int32_t _decapitated = 0;
    int64_t _decapitateBleedOutTimer = 0;
    int32_t _ignited = 0;
    int64_t _ignitedScoreTimer = 0;
    std::shared_ptr<TWeapon> _ignitedWeapon;
    int32_t _frozen = 0;
    std::shared_ptr<TWeapon> _frozenWeapon;
    int64_t _frozenTimer = 0;
    int64_t _frozenScoreTimer = 0;
    int32_t _playedUnfreezeSound = 0;
    int64_t _decapitateGoreTimer = 0;
    std::shared_ptr<TWeapon> _decapitationWeapon;
    int32_t _inLOS = 0;
    int64_t _losTimer;
    int32_t _hasBrokenBarricade = 0;
    float _playerOffsetX = 0, _playerOffsetY = 0;
    int32_t _onZombieKilledTriggered = 0, _rirochetKillEventFired = 0;
    int32_t _crawlingUpFromGround = 0;
    int32_t _playedCrawlUpFromGround = 0, _waitingForCrawlUpFromGroundEnd = 0;
    int64_t _finishCrawlingTimer;
    std::array<float, 3> _xMovementCount{}, _yMovementCount{};

    TZombie();

    // AI (zombie_ai.cpp).
    virtual void UpdateAI();
    virtual void PushAwayFromZombies();
    virtual void SlashClosestTarget();
    virtual std::shared_ptr<TEntity> FindClosestTarget(float& distance) const;
    virtual int IsTarget(const TEntity* entity) const;
    virtual std::shared_ptr<TPlayer> FindClosestPlayer(float& distance) const;
    virtual std::shared_ptr<TZombieBarricade> FindClosestBarricade() const;
    virtual void ChangeTarget(const std::shared_ptr<TEntity>& target);

    // Damage, death and status effects (zombie_damage.cpp, zombie_effects.cpp).
    virtual void UpdateAOEDamage();
    virtual void InvokeDamage(float amount, float angle, const std::shared_ptr<TWeapon>& weapon, int headshot, float x,
                              float y);
    virtual void Damage(float amount, float angle, const std::shared_ptr<TWeapon>& weapon, int headshot, float x,
                        float y);
    virtual void InvokeKill(float angle, const std::shared_ptr<TWeapon>& weapon, int flag);
    virtual void Kill(int angle, const std::shared_ptr<TWeapon>& weapon, int flag);
    virtual void SpawnGib(const std::shared_ptr<TProjectile>& projectile);
    virtual void InvokeDecapitate(float angle, const std::shared_ptr<TWeapon>& weapon);
    virtual void Decapitate(int angle, const std::shared_ptr<TWeapon>& weapon);
    virtual void InvokeFreeze(float angle, const std::shared_ptr<TWeapon>& weapon);
    virtual void Freeze(int angle, const std::shared_ptr<TWeapon>& weapon);
    virtual void InvokeIgnite(float angle, const std::shared_ptr<TWeapon>& weapon);
    virtual void Ignite(int angle, const std::shared_ptr<TWeapon>& weapon);
    void HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y) override;
    void HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle) override;
    void HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle) override;
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;

    // Spawning (zombie_spawning.cpp), on the host.
    static int CanSpawn();
    static std::shared_ptr<TZombie> SpawnRandom(int x, int y, int layer, int width, int height);
    static void SpawnFromGround();
    static int InTurretRadius(float x, float y);
    static int CalculateGroundZombiePosition(TZombie& zombie, float& x, float& y, int& fromTile);
    static std::shared_ptr<TPlayer> FindClosestPlayerToPosition(float x, float y, float& distance);
    static int ZombieOnPlayerScreen(const TEntity& player, const TEntity& zombie, float x, float y, float margin);
    // The next time a ground spawn may happen; 0 at start.
    static int64_t NextGroundSpawnTime;

    // Joins ZombieList: on clients after packet 13, on the host through NewZombie.
    void Initialize() override;
    // Float _health, then the networked-entity record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    int CanMoveTo(float x, float y) override;
    void PaintCollision(int32_t mask) override;
    void Dispose() override;
    // A direction outside the eight of the animation tables is not taken from a snapshot.
    void LoadFromSnapshot(const TNetworkEntitySnapshot& snapshot) override;
    void InterpolateState() override;

    // Whether this zombie is in play among its kind (a despawned fodder zombie is not).
    virtual bool TakesPartInCrowd() const { return true; }
    // Where the crowd cells keep this zombie (zombie_crowd_cells.cpp), which they check first.
    int32_t CrowdCellSlot = -1;
    std::shared_ptr<TZombie> SharedZombie() { return std::static_pointer_cast<TZombie>(shared_from_this()); }

    // The eight-direction and rise animations of the image.
    void TakeAnimations(const TImage& image);

private:
    void UpdateRise();
    void UpdateWalkAnimation();
    void UpdateHostMovement();
    void UpdateOffscreenDisposal(bool& disposed);
    void ChaseTarget();
    // Client effects (zombie_effects.cpp).
    void ApplyClientDamageEffects(float amount, const std::shared_ptr<TWeapon>& weapon);
    void ApplyClientKillEffects(int angle, const std::shared_ptr<TWeapon>& weapon);
    void ApplyClientDecapitateEffects(int angle);
    void ShowStatusNotice(int32_t score);
    void SpawnBloodSpray(const TProjectile& projectile, float x, float y);
    void SpawnBleeding();
    void SpawnFlame();
    bool JudgedHere(const TWeapon& weapon) const;
};

// Every live zombie, fodder zombies included.
extern TObjectList<TZombie> ZombieList;

// The shared images and sounds of every zombie, loaded on first use.
struct TZombieMedia {
    std::shared_ptr<TImage> Image, Gibs, Blood, Splat;
    std::shared_ptr<TSound> Snarl, Attack, Die, Slash;
};
const TZombieMedia& ZombieMedia();

// Host: a new zombie of the class, in EntityList and ZombieList.
template <class T>
std::shared_ptr<T> NewZombie()
{
    auto zombie = NewEntity<T>();
    zombie->Initialize();
    return zombie;
}

// Puts the zombie's collision-box centre on (x, y); with jitter, a free spot may move by up
// to 8 pixels to one that is also free.
void PlaceZombieCentredOn(TZombie& zombie, float x, float y, bool jitter);

// now + delay in single precision, as spawn timers are kept; a delay that is no finite number
// (a spawn-speed curve of 0) puts the time out of reach.
int64_t SpawnTimeAfter(int64_t now, float delay);

// Whether the entity's exact class is the plain zombie (not a subclass).
bool IsPlainZombie(const TEntity& entity);
