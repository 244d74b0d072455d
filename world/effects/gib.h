#pragma once
// Flying debris: a piece that flies, spins, scales, bounces on the ground with a height,
// may leave a blood trail and fades out. Casings and blood splats are gibs in their own
// pools; a plain gib joins GibList.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class TGib : public TEntity {
public:
    static constexpr int32_t MAXIMUM_GIBS = 50;
    static constexpr float BLOOD_SCALE_MINIMUM = 0.35f;
    static constexpr int32_t FADE_OUT_DELAY = 5000;
    static constexpr int32_t FADE_OUT_DURATION = 1000;
    static constexpr float BOUNCE_ACCELERATION_INC = 0.08f;
    static constexpr float BOUNCE_ACCELERATION_MIN = 0.08f;
    static constexpr float BOUNCE_ACCELERATION_END_MIN = 0.6f;
    static constexpr float BOUNCE_ACCELERATION_SOUND_MIN = 1.0f;
    static constexpr float BOUNCE_ACCELERATION_START = 1.5f;
    static constexpr float BOUNCE_ACCELERATION_START_RND = 1.5f;

    TGib();

    void Render() override;
    void RenderNormalMap() override;
    void Update() override;
    void Dispose() override;
    // The bounce reference point of whatever blocks the piece here, or none.
    virtual std::optional<std::pair<float, float>> CollidingObject() const;
    // Puts the piece in its pool; creators call it once after setting it up.
    virtual void AddToList();

    int32_t _useCollision = 1;
    float _vectorX = 0, _vectorY = 0, _velocity = 0, _angleVelocity = 0, _scaleVelocity = 0;
    float _velocityFallout = 0.99f, _angleVelocityFallout = 0.98f, _scaleVelocityFallout = 0.8f;
    std::shared_ptr<TSound> _bounceSound;
    float Height = 0;
    int32_t BounceDirection = 1;  // 1 rising, 0 falling
    int32_t Bouncing = 0;
    int32_t BounceCount = 0;
    float _bloodSlideCounter = 0;
    int32_t BLOOD_SLIDE_INTERVAL = 70;
    float BloodScaleReduction = 0.01f;
    float _bloodScale = 1.0f;
    float BLOOD_SLIDE_MIN_VELOCITY = 0.2f;
    std::shared_ptr<TImage> BloodImage;
    int64_t FadeOutTimer;
    int32_t FadingOut = 0;
    int32_t DontUpdate = 1;
    float previousX = 0, previousY = 0;
    float BounceAcceleration = 0, BounceAccelerationStart = 0;

private:
    void DrawFrames(const std::shared_ptr<TImage>& image, bool shadow);
    void UpdateBounce(float delta);
    void UpdateBloodTrail(float delta);
    void UpdateMotion();
};

// A spent cartridge case.
class TCasingDecal : public TGib {
public:
    static constexpr int32_t MAXIMUM_CASING = 50;
    void AddToList() override;
    void Dispose() override;
};

// A blood splat.
class TBloodDecal : public TGib {
public:
    static constexpr int32_t MAXIMUM_BLOOD = 200;
    void AddToList() override;
    void Dispose() override;
};
