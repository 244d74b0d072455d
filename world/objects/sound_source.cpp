/*
 * Plays a looping sound at a volume worked out afresh on each audible Update from the distance
 * between the source's box centre and the view centre. Load turns the stored path into _sound, the
 * first audible Update opens _channel, later ones only adjust its volume, and Dispose stops it.
 * TBGMSoundSource replaces Update alone and also writes the shared BGMSoundSourceScale.
 */
#include "world/objects/sound_source.h"

#include "engine/graphics/image.h"
#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"
#include "world/map_format.h"
#include "world/objects/class_image.h"
#include "world/objects/distance_discs.h"
#include "world/objects/distance_fade.h"
#include "world/objects/object_services.h"
#include "world/world_services.h"

TSoundSource::TSoundSource()
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Sound Source\\Default.ini");
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
    ZoneSeperator = 0;
}

TBGMSoundSource::TBGMSoundSource() { EditorName = "BGM Sound Source"; }

void TSoundSource::Save(TStream& stream) const
{
    // Load reads in this same order, own fields before the base's; change both together.
    stream.WriteInt(_minimumDistance);
    stream.WriteInt(_maximumDistance);
    WriteMapString(stream, _soundPath);
    TEntity::Save(stream);
}

void TSoundSource::Load(TStream& stream)
{
    _minimumDistance = stream.ReadInt();
    _maximumDistance = stream.ReadInt();
    _soundPath = ReadMapPath(stream);
    TEntity::Load(stream);
    // An empty path leaves no sound, which Audible turns into silence.
    _sound = _soundPath.empty() ? nullptr : LoadSound(_soundPath, SOUND_LOOP);
}

bool TSoundSource::Audible() const { return WorldServices().ServerFlag != 1 && LocalAvatarExists() && _sound; }

float TSoundSource::ListenerDistance() const
{
    return DistanceFromViewCentre(X + CollisionBoxWidth / 2, Y + CollisionBoxHeight / 2);
}

void TSoundSource::Update()
{
    if (!Audible()) return;
    const float volume = DistanceFade(ListenerDistance(), static_cast<float>(_minimumDistance),
                                      static_cast<float>(_maximumDistance));
    const bool starting = !_channel;
    if (starting) {
        _channel = CueSound(_sound);
        // Without a channel nothing is kept, so the next update tries again.
        if (!_channel) return;
    }
    _channel->SetVolume(volume * SoundSettings().SFXVolume);
    // Unpaused only after the volume is set, so a distant source does not start with a loud
    // moment.
    if (starting) _channel->SetPaused(false);
}

void TBGMSoundSource::Update()
{
    if (!Audible()) return;
    // The default distances of 50 and 200 become 25 and 100 here.
    const float nearest = _minimumDistance / 2.0f, farthest = _maximumDistance / 2.0f;
    const float distance = ListenerDistance();
    const float volume = DistanceFade(distance, nearest, farthest);
    const bool starting = !_channel;
    if (starting) {
        _channel = PlaySound(_sound, 128, 400);
        if (!_channel) return;
    }
    _channel->SetVolume(volume * SoundSettings().BGMVolume * BGMFadeFactor * BGMSoundSourceScale * BGMEffectScale);
    if (starting) _channel->SetPaused(false);
    // Sources out of range leave the scale alone, so they cannot undo what a nearer one set; a
    // volume of 0.75 sets it to 0.25.
    if (distance < farthest) BGMSoundSourceScale = 1 - volume;
}

void TSoundSource::Dispose()
{
    // The sound loops, so it has no end of its own to wait for.
    if (_channel) {
        _channel->Stop();
        _channel.reset();
    }
    TEntity::Dispose();
}

void TSoundSource::Render()
{
    if (WorldServices().MapEditorRunning != 1) return;
    TEntity::Render();
    DrawSelectedDistanceDiscs(*this, _minimumDistance, _maximumDistance);
}
