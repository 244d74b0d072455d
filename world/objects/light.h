#pragma once
// A light of a night-time map: a bright, slightly shimmering disc drawn into the map's lighting
// image, optionally flickering on and off. Its icon shows only in the map editor.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TLight : public TEntity {
public:
    // The disc every light draws, whatever radii it stores: the stored ones are the editor's.
    static constexpr float DRAWN_INNER_RADIUS = 64;
    static constexpr float DRAWN_OUTER_RADIUS = 84;
    static constexpr int32_t JITTER = 4;

    TLight();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void GenerateLighting() override {}
    void RenderLighting() override;
    // A flickering light stays lit for up to its interval and dark for up to an eighth of it.
    void Update() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Light";
    float _outerRadius = 64;
    float _innerRadius = 84;
    float _brightness = 8;
    float _falloff = 0.2f;
    float _flickering = 0;
    int32_t _flickerInterval = 1000;
    int32_t _flickerOn = 1;
    int64_t _flickerTimer;
};
