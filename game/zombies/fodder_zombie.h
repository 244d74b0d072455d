#pragma once
// Fodder zombies: a cheap crowd kept around the players. They idle until a player comes close,
// then fight like ordinary zombies. They are never destroyed during play: the host keeps a pool
// of at most _maximumFodderZombies and moves far-away or dead members to fresh places near the
// players (world events 20 despawn and 21 respawn); clients jump them to the new place.
#include "game/zombies/zombie.h"

#include <cstdint>

class TFodderZombieSnapshot : public TZombieSnapshot {
public:
    uint8_t _movedThisFrame = 0;
    uint8_t _attacking = 0;
    uint8_t _isSpawned = 0;
};

class TFodderZombie : public TZombie {
public:
    static constexpr int32_t WORLD_EVENT_ID_DESPAWN = 20, WORLD_EVENT_ID_RESPAWN = 21;
    static constexpr float MAX_DISTANCE_FROM_PLAYER = 245, DISPOSE_DISTANCE_FROM_PLAYER = 305;
    static constexpr float DISTANCE_FROM_EACH_OTHER = 32.0f;
    static constexpr float ATTACK_DISTANCE_FROM_PLAYER = 65.0f, IDLE_DISTANCE_FROM_PLAYER = 85.0f;
    static constexpr float LURCH_SPEED = 0.3f, LURCH_SPEED_RANDOM = 0.15f, LURCH_SPEED_MAX = 0.8f;
    static constexpr int32_t LURCH_RADIUS = 10;
    static constexpr int32_t MIN_LURCH_INTERVAL = 8000, MAX_LURCH_INTERVAL = 10000;
    static constexpr int32_t MIN_TURN_AROUND_INTERVAL = 5000, MAX_TURN_AROUND_INTERVAL = 7000;
    static constexpr int32_t DELAY_BEFORE_RECYCLE = 500;
    // The view margin of a new place, widened for players with a slow connection.
    static constexpr float VIEW_MARGIN = 16.0f, VIEW_MARGIN_PING = 75.0f;

    int32_t _isSpawned = 0;
    int64_t _despawnTimer = 0;
    int64_t _turnAroundTimer = 0;
    int64_t _lurchTimer = 0;
    int32_t _movedThisFrame = 0;
    int32_t _attacking = 0;
    int32_t _localDespawned = 0;

    TFodderZombie();

    // Leaves FodderZombieList and the game for good.
    virtual void RealDispose();
    virtual void InvokeDespawn();
    virtual void Despawn();
    virtual void InvokeRespawn();
    virtual void Respawn();
    // Host: places at most one pool member per call.
    static void SpawnFodderZombies();
    static int CalculateFodderZombiePosition(TFodderZombie* zombie, float& x, float& y);
    // The view margin around the player for a new place.
    static float ViewMargin(const TEntity& player);

    void Initialize() override;
    // A disposal is a despawn: the host sends event 20 (nothing while a map loads), a client
    // hides the zombie at once. The zombie stays in every list.
    void Dispose() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void UpdateAI() override;
    void Update() override;
    void SnapshotSent() override;
    bool TakesPartInCrowd() const override { return _isSpawned == 1; }

private:
    void UpdateIdle();
    void JumpToHostPosition();
};

// Every fodder zombie, spawned or not: the pool.
extern TObjectList<TFodderZombie> FodderZombieList;
