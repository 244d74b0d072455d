/*
 * Plays a sound at a volume that falls with the entity's distance from the centre of the camera's
 * view. PlaySound sets the volume before it unpauses the channel, so the sound is not let go at
 * another level.
 */
#include "engine/geometry.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/world_services.h"

#include <algorithm>

std::shared_ptr<TAudioChannel> TEntity::PlaySound(const std::shared_ptr<TSound>& sound, float minimumDistance,
                                                  float maximumDistance)
{
    // Callers must expect null, both on a server and when no channel could be cued.
    if (WorldServices().ServerFlag == 1) return nullptr;
    float volume = WorkOutSoundVolume(minimumDistance, maximumDistance);
    auto channel = CueSound(sound);
    if (!channel) return nullptr;
    channel->SetVolume(volume);
    channel->SetPaused(false);
    return channel;
}

float TEntity::WorkOutSoundVolume(float minimumDistance, float maximumDistance) const
{
    float centreX = CameraRenderX + GraphicsWidth() / 2;
    float centreY = CameraRenderY + GraphicsHeight() / 2;
    float distance =
        DistanceBetweenPoints(X + BoundingBoxWidth / 2, Y + BoundingBoxHeight / 2, centreX, centreY);
    float factor = 1.0f;
    if (distance >= minimumDistance) {
        float range = maximumDistance - minimumDistance;
        // With distances of 100 and 500, a sound 200 away gets 1 - 100 / 400 = 0.75. A range of
        // zero or less gives silence from the minimum on and avoids dividing by zero.
        factor = range > 0 ? std::clamp(1.0f - (distance - minimumDistance) / range, 0.0f, 1.0f) : 0.0f;
    }
    return factor * SoundSettings().SFXVolume;
}
