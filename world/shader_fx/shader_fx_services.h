#pragma once
// What the shader effects need of the gameplay layer, which fills it in at start-up. Until
// then there is no local avatar, as on the menu.
#include <functional>
#include <optional>

struct TAvatarHealth {
    float Health = 0;
    float MaximumHealth = 0;
};

struct TShaderEffectServices {
    // The health of the local participant's avatar while it lives; none without one.
    std::function<std::optional<TAvatarHealth>()> LocalAvatarHealth;
};

TShaderEffectServices& ShaderEffectServices();
