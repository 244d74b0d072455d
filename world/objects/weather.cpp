/*
 * Runs rain as an entity: Update times the thunder, keeps one looping rain channel and spawns
 * drops around the camera, while Render lays a dark sheet over the screen. Sheltered is asked on
 * each Update outside a server process and holds back thunder, sound and drops, but not the
 * darkening. The drops are entities of their own and move themselves once SpawnRaindrops has set
 * their path and duration.
 */
#include "world/objects/weather.h"

#include "engine/geometry.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/maths.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/objects/class_image.h"
#include "world/objects/no_weather_zone.h"
#include "world/objects/weather_rain_drop.h"
#include "world/world_services.h"

namespace {
constexpr float RAIN_VOLUME = 0.5f;
constexpr float RAIN_DARKNESS = 0.6f;
constexpr float FALL_MS_PER_PIXEL = 3.5f;

void LoadWeatherSounds()
{
    static bool loaded = false;
    if (loaded) return;
    // Set before loading, so a failed load is not tried again by the next weather object.
    loaded = true;
    TWeather::RainSound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Weather\\Rain\\rain.wav", SOUND_LOOP);
    TWeather::ThunderSound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Weather\\Rain\\thunder.wav", 0);
}
}  // namespace

Ref<TSound> TWeather::RainSound;
Ref<TSound> TWeather::ThunderSound;

// The timer starts at the present time, so the first thunderclap is due at the first unsheltered
// update.
TWeather::TWeather() : _thunderTimer(MilliSecs())
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Weather\\default.ini");
    LoadWeatherSounds();
    // This and IsSolid 0 each keep the weather's box out of the cells MarkEntities blocks for path
    // finding.
    Collision = -1;
    LayerIndex = 2;
    IsSolid = 0;
    CollisionBoxWidth = BoundingBoxWidth = 256;
    CollisionBoxHeight = BoundingBoxHeight = 224;
    ZoneSeperator = 0;
    if (WorldServices().MapEditorRunning != 1) Image.reset();
}

void TWeather::Save(TStream& stream) const
{
    // Stored as a single byte, so only types 0 to 255 survive a save.
    stream.WriteByte(static_cast<uint8_t>(WeatherType));
    TEntity::Save(stream);
}

void TWeather::Load(TStream& stream)
{
    WeatherType = stream.ReadByte();
    TEntity::Load(stream);
}

void TWeather::Render()
{
    if (WorldServices().MapEditorRunning == 1) {
        TEntity::Render();
        return;
    }
    if (WeatherType != WEATHER_TYPE_RAIN) return;
    // The darkening covers the screen, whatever the camera: drawn without the world origin.
    TGraphicsDevice& device = CurrentGraphics();
    // Kept and put back below, because what is drawn afterwards relies on the world origin.
    const float originX = device.State().OriginX, originY = device.State().OriginY;
    device.SetOrigin(0, 0);
    const int width = GraphicsWidth(), height = GraphicsHeight();
    // Five pixels over on each side: an 800 by 600 screen gets an 810 by 610 sheet.
    SetViewport(-5, -5, width + 10, height + 10);
    device.SetColor(0, 0, 0);
    device.SetAlpha(RAIN_DARKNESS);
    device.DrawRect(-5, -5, static_cast<float>(width + 10), static_cast<float>(height + 10));
    SetViewport(0, 0, width, height);
    device.SetOrigin(originX, originY);
}

bool TWeather::Sheltered()
{
    // Positions from a map may be extreme: they are compared as saturated integers.
    const int viewX = TruncateToInt(CameraRenderX), viewY = TruncateToInt(CameraRenderY);
    const int viewWidth = GraphicsWidth(), viewHeight = GraphicsHeight();
    bool sheltered = false;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (!dynamic_cast<const TNoWeatherZone*>(entity.get())) return true;
        sheltered = RectsOverlap(viewX, viewY, viewWidth, viewHeight, TruncateToInt(entity->X), TruncateToInt(entity->Y),
                                 entity->CollisionBoxWidth, entity->CollisionBoxHeight) == 1;
        // Returning false ends the walk, so a later zone cannot overwrite the overlap just found.
        return !sheltered;
    });
    return sheltered;
}

void TWeather::Update()
{
    if (WorldServices().ServerFlag == 1) return;
    const bool sheltered = Sheltered();
    if (WeatherType != WEATHER_TYPE_RAIN) return;
    const int64_t now = MilliSecs();
    // The timer is left alone in shelter, so overdue thunder sounds as soon as the view leaves the
    // zone.
    if (!sheltered && now >= _thunderTimer) {
        FlashCamera(400, 255, 255, 255);
        ShakeCamera(3, 800);
        ::PlaySound(ThunderSound);
        _thunderTimer = now + Rand(THUNDER_DELAY_MIN, THUNDER_DELAY_MAX);
    }
    if (!_rainChannel) _rainChannel = ::PlaySound(RainSound);
    // Shelter mutes the channel but does not stop it, so the loop carries on instead of starting
    // over.
    if (_rainChannel) _rainChannel->SetVolume(sheltered ? 0.0f : RAIN_VOLUME);
    if (sheltered) return;
    SpawnRaindrops();
}

void TWeather::SpawnRaindrops()
{
    const int width = GraphicsWidth(), height = GraphicsHeight();
    // Drawn per update, so the density of the rain follows the update rate.
    const int count = Rand(RAINDROP_SPAWN_MIN, RAINDROP_SPAWN_MAX);
    for (int i = 0; i < count; ++i) {
        // With a height of 600 a drop falls 300 to 1200 from a start 300 to 316 above the view, so
        // it lands between 16 above the top edge and 900 below it.
        const int fall = Rand(static_cast<int>(height * 0.5), static_cast<int>(height * 2));
        // Drops drift left by half their fall, so the starts reach a full width past the right
        // edge to fill that side too.
        const float startX = CameraRenderX + Rand(-width, 2 * width);
        const float startY = CameraRenderY + Rand(-height / 2 - 16, -height / 2);
        auto drop = NewEntity<TWeatherRainDrop>();
        drop->X = drop->StartX = startX;
        drop->Y = drop->StartY = startY;
        drop->EndX = startX - fall / 2;
        drop->EndY = startY + fall;
        // Timed by the slanted length so that all drops fall equally fast: a fall of 400 drifts
        // 200, is about 447 long and takes about 1565 ms.
        drop->FallDuration = DistanceBetweenPoints(startX, startY, drop->EndX, drop->EndY) * FALL_MS_PER_PIXEL;
        drop->LayerIndex = LayerIndex;
    }
}

void TWeather::Dispose()
{
    if (_rainChannel) {
        _rainChannel->Stop();
        _rainChannel.reset();
    }
    TEntity::Dispose();
}
