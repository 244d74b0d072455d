#pragma once
// One falling raindrop: it falls in a straight line from its start to its end in its fall
// time, splashes and is gone. Never stored in a map.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAnimation;

class TWeatherRainDrop : public TEntity {
public:
    TWeatherRainDrop();

    void Render() override;
    void Update() override;

    std::shared_ptr<TAnimation> _fallAnimation;
    std::shared_ptr<TAnimation> _splashAnimation;
    int32_t EditorEnabled = 0;
    std::string EditorName = "Weather Rain Drop";
    float StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    float FallDuration = 0;
    int32_t Splashing = 0;
    float StartTimer;
};
