#pragma once
// Coins: the visible form of score. The host scatters them where a zombie dies; each bounces
// on the spot, flies to the first player who comes within 48 pixels and is collected within
// 8 pixels of that player, which adds its value to the shared score once (world event 5).
// Uncollected coins blink and vanish after about ten seconds. Every machine moves and draws
// a coin itself from the values it was created with.
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"

#include <cstdint>

class TCoinSnapshot : public TNetworkEntitySnapshot {
public:
    uint8_t _chasePlayer = 0;
};

class TCoin : public TNetworkEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_PICKUP = 5;
    static constexpr int32_t FADE_OUT_DELAY = 10000, FADE_OUT_DURATION = 2000;
    static constexpr float BOUNCE_ACCELERATION_INC = 0.08f, BOUNCE_ACCELERATION_MIN = 0.08f;
    static constexpr float BOUNCE_ACCELERATION_END_MIN = 0.6f, BOUNCE_ACCELERATION_SOUND_MIN = 0.6f;
    static constexpr float BOUNCE_ACCELERATION_START = 1.5f, BOUNCE_ACCELERATION_START_RND = 1.5f;
    static constexpr float PICKUP_RANGE = 8.0f, CHASE_RANGE_MIN = 16.0f, CHASE_RANGE_MAX = 48.0f;
    static constexpr float HEIGHT_SPEED = 0.5f, CHASE_SPEED = 2.0f;
    static constexpr int32_t GOLD = 50, SILVER = 20, BRONZE = 10;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Coin";
    int32_t _useCollision = 1;
    int32_t Value = 0;
    float Height = 0;
    int32_t BounceDirection = 1;  // 1 rising, 0 falling
    int32_t Bouncing = 0;
    int32_t BounceCount = 0;
    int64_t FadeOutTimer;
    int32_t FadingOut = 0;
    int32_t _fadeOutRandom;
    int32_t _chasePlayer = -1;
    float BounceAcceleration = 0;
    float BounceAccelerationStart = 0;
    float MaxHeight = 0;
    float _maxFactor = 0;
    int32_t _pickedUp = 0;

    TCoin();

    // Host: event 5.
    virtual void InvokePickup();
    // Once: the score on the host, the notice on clients; then the coin goes.
    virtual void Pickup();
    virtual void UpdateAnimation();
    // The 21-byte record: bouncing, value, height, bounce speeds, max height, X, Y, layer.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;

private:
    // False when the coin disposed of itself.
    bool UpdateFade();
    void UpdateBounce();
    void UpdateChase();
};

// Host: one coin in the area (x .. x + width, y + height +- 5), announced to every client.
// A start height of -1 drops it from a random height.
std::shared_ptr<TCoin> SpawnCoin(float x, float y, float width, float height, int layer, int value, float startHeight);
// Host: gold, silver and bronze coins for the amount rounded down to tens; the last 10 of it
// is never spawned (an amount below 20 gives no coin).
void CreateCoinSplash(float x, float y, float width, float height, int layer, int amount, float startHeight,
                      int ignored);
