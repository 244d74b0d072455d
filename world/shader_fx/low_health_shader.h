#pragma once
// The low-health screen effect: it fades in while the local avatar is below 30 % health (or
// there is none), beats a heartbeat that quickens as health falls, flashes red when hurt,
// and lowers the music as it grows.
#include "world/shader_fx/shader_entity.h"

#include <cstdint>
#include <memory>

class TSound;

class TLowHealthShaderEntity : public TShaderEntity {
public:
    static constexpr float INTENSITY_INCREMENT = 0.01f;
    static constexpr float RED_INTENSITY_DECREMENT = 0.02f;
    static constexpr int32_t HEARTBEAT_MAX_INTERVAL = 1500;
    static constexpr int32_t HEARTBEAT_MIN_INTERVAL = 400;

    TLowHealthShaderEntity();
    // Runs once per rendered frame, through the frame pipeline.
    void UpdateShaderVariables() override;
    // A red flash that fades over 50 frames.
    void FlashHurtOverlay();

    float _intensity = 1.0f;
    float _targetIntensity = 1.0f;
    float _redIntensity = 0.0f;
    int64_t _heartbeatTimer;

    static std::shared_ptr<TSound> HeartbeatSound;
};

// Milliseconds to the next heartbeat: 400 at no health, rising to 1500 at the 30 % threshold.
int32_t HeartbeatInterval(float health, float maximumHealth);
