#pragma once
// The full-screen effects: the shockwave ripple, water reflection (owned by a reflection
// zone), the normal-map distortion pass, bloom, and the smoothing filter for the upscaled
// picture. Each loads its shader in its constructor.
#include "world/shader_fx/shader_entity.h"

class TRippleShaderEntity : public TShaderEntity {
public:
    TRippleShaderEntity();
    void UpdateShaderVariables() override;

    float Intensity = 0.5f;
};

class TReflectionShaderEntity : public TShaderEntity {
public:
    TReflectionShaderEntity();
};

class TNormalMapShaderEntity : public TShaderEntity {
public:
    TNormalMapShaderEntity();
};

class TBloomShaderEntity : public TShaderEntity {
public:
    TBloomShaderEntity();
};

class THL2XShaderEntity : public TShaderEntity {
public:
    THL2XShaderEntity();
    void UpdateShaderVariables() override;
    bool IsSmoothingFilter() const override { return true; }
};

// How far the smoothing filter reaches: window pixels per game pixel, less a half.
float SmoothingFactor(int windowWidth, int gameWidth);
