#pragma once
// Weather over a map: rain darkens the view, falls as drops over the visible area and plays
// with the odd thunderclap (a white flash and a camera shake). While the view overlaps a
// no-weather zone no drop falls, no thunder sounds and the rain is silent. Nothing happens in
// a server process.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAudioChannel;
class TSound;

class TWeather : public TEntity {
public:
    static constexpr int32_t WEATHER_TYPE_RAIN = 0;
    static constexpr int32_t THUNDER_DELAY_MIN = 3000;
    static constexpr int32_t THUNDER_DELAY_MAX = 15000;
    static constexpr int32_t RAINDROP_SPAWN_MIN = 1;
    static constexpr int32_t RAINDROP_SPAWN_MAX = 3;

    TWeather();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    void Dispose() override;
    // Whether the view overlaps a no-weather zone.
    static bool Sheltered();

    // Shared by every weather object, loaded by the first one made.
    static Ref<TSound> RainSound;
    static Ref<TSound> ThunderSound;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Weather";
    int32_t WeatherType = WEATHER_TYPE_RAIN;
    int64_t _thunderTimer;
    std::shared_ptr<TAudioChannel> _rainChannel;

private:
    void SpawnRaindrops();
};
