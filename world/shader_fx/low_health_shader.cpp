/*
 * Drives a post-process effect from the local avatar's health, together with a heartbeat sound and
 * the music scale. Each update picks a target of 0 or 1, moves the intensity by a fixed step,
 * hands both intensities to the shader and then handles the heartbeat. A beat also raises the red
 * intensity, which fades over later updates. The sound is static, so all entities share it.
 */
#include "world/shader_fx/low_health_shader.h"

#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "world/shader_fx/shader_fx_services.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<TSound> TLowHealthShaderEntity::HeartbeatSound;

namespace {
// Below 30 % of the maximum health; tenths keep exactly 30 % on the healthy side.
bool BadlyHurt(float health, float maximumHealth) { return double(health) * 10 < double(maximumHealth) * 3; }
}  // namespace

int32_t HeartbeatInterval(float health, float maximumHealth)
{
    const double threshold = double(maximumHealth) * 3 / 10;
    // Without a positive maximum there is no scale to measure by: beat as fast as it goes.
    const double share = threshold > 0 ? std::clamp(double(health) / threshold, 0.0, 1.0) : 0.0;
    const int32_t span = TLowHealthShaderEntity::HEARTBEAT_MAX_INTERVAL - TLowHealthShaderEntity::HEARTBEAT_MIN_INTERVAL;
    // At 15 of 100 health the threshold is 30 and the share 0.5, giving the minimum plus half the
    // span.
    return TLowHealthShaderEntity::HEARTBEAT_MIN_INTERVAL + static_cast<int32_t>(std::trunc(span * share));
}

TLowHealthShaderEntity::TLowHealthShaderEntity() : _heartbeatTimer(MilliSecs())
{
    static bool soundLoaded = false;
    if (!soundLoaded) {
        // Set before loading, so a failed load is not tried again by later entities.
        soundLoaded = true;
        HeartbeatSound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Avatars\\heartbeat.wav", 0);
    }
    UsePostProcessShader("pak::Bin\\shaders\\Postprocess\\lowhealth.glsl", true);
}

void TLowHealthShaderEntity::FlashHurtOverlay() { _redIntensity = 1.0f; }

void TLowHealthShaderEntity::UpdateShaderVariables()
{
    if (!ShadersEnabled) return;
    const int64_t now = MilliSecs();
    float health = 0, maximum = 0;
    bool alive = false;
    const auto avatar = ShaderEffectServices().LocalAvatarHealth ? ShaderEffectServices().LocalAvatarHealth()
                                                                  : std::nullopt;
    if (avatar) {
        health = avatar->Health;
        maximum = avatar->MaximumHealth;
        alive = true;
        _targetIntensity = BadlyHurt(health, maximum) ? 1.0f : 0.0f;
    } else {
        // Without an avatar the effect heads for full strength, but alive stays false, so no
        // heartbeat plays.
        _targetIntensity = 1.0f;
    }

    if (_targetIntensity >= _intensity)
        _intensity = std::min(1.0f, _intensity + INTENSITY_INCREMENT);
    else
        _intensity = std::max(0.0f, _intensity - INTENSITY_INCREMENT);

    Shader->_material->SetFloat("p_intensity", _intensity);
    Shader->_material->SetFloat("p_red_intensity", _redIntensity);

    if (_targetIntensity == 1.0f && alive && _heartbeatTimer < now) {
        PlaySoundA(HeartbeatSound);
        _heartbeatTimer = now + HeartbeatInterval(health, maximum);
        FlashHurtOverlay();
    }
    // Fading after the upload means a beat's flash first reaches the shader on the next update,
    // already one decrement down.
    if (_redIntensity > 0) _redIntensity = std::max(_redIntensity - RED_INTENSITY_DECREMENT, 0.0f);
    BGMEffectScale = 1.0f - _intensity;
}
