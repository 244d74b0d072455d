/*
 * Runs a map image through its life: delay, sound, fade, animation, motion and drawing. Update
 * does nothing until the delay is over, then sets the alpha and runs the animation and motion
 * steps; either step can dispose the decal, which ends that update. The flags _soundPlayed and
 * _playedAnimation limit the sound and the default animation to one start each. Save and Load go
 * through the fields in the same order, with the base entity's record last.
 */
#include "world/objects/decal.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"
#include "world/collision_layer.h"
#include "world/effects/decal_motion.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/objects/animated_image_record.h"
#include "world/objects/class_image.h"
#include "world/objects/distance_fade.h"
#include "world/objects/object_services.h"
#include "world/world_services.h"

TDecal::TDecal() : _timer(MilliSecs())
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Decal\\Default.ini");
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
    ZoneSeperator = 0;
}

void TDecal::Save(TStream& stream) const
{
    WriteAnimatedImage(stream, *this, _defaultAnimation.get());
    stream.WriteByte(static_cast<uint8_t>(_destroyOnAnimationEnd));
    stream.WriteFloat(_fadeDistanceMin);
    stream.WriteFloat(_fadeDistanceMax);
    TEntity::Save(stream);
}

void TDecal::Load(TStream& stream)
{
    _defaultAnimation = ReadAnimatedImage(stream, *this);
    _destroyOnAnimationEnd = stream.ReadByte();
    // Reading these two floats from an older record would consume bytes of the base record that
    // follows. Skipping them leaves the distances as they were, 0 in a new decal, which means no
    // fading.
    if (LoadingMapVersion >= 2) {
        _fadeDistanceMin = stream.ReadFloat();
        _fadeDistanceMax = stream.ReadFloat();
    }
    TEntity::Load(stream);
    // A fading decal starts invisible and appears once UpdateFade works out its alpha. Where
    // UpdateFade returns early, as on a server or without a local avatar, it stays at 0.
    if (WorldServices().MapEditorRunning != 1 && Fading()) Alpha = 0;
}

// Time counts from construction: a delay of 500 holds the decal back while fewer than 500 ms have
// passed. The default of -1 never waits, as the elapsed time is not below it.
bool TDecal::Waiting() const { return MilliSecs() - _timer < _delay; }

// Both distances must be set; a nearest distance of 0 with a farthest of 500 turns fading off
// rather than fading from the centre outwards.
bool TDecal::Fading() const { return _fadeDistanceMin != 0 && _fadeDistanceMax != 0; }

void TDecal::Update()
{
    if (Waiting()) return;
    if (_smokePuff == 0 && _smokePuffWeapon) _smokePuff = 1;
    if (_soundPlayed == 0 && _playSound) {
        PlaySound(_playSound, 128, 400);
        _soundPlayed = 1;
    }
    UpdateFade();
    // The short circuit matters: a decal disposed by its animation is not moved, and one disposed
    // by either step does not advance its animation.
    if (!UpdateAnimation() || !UpdateMotion()) return;
    if (Animation) {
        Animation->Update();
        if (Image) Image->_useAnimationList = 0;
        Frame = Animation->Frame;
    }
}

void TDecal::UpdateFade()
{
    if (!Fading() || WorldServices().ServerFlag == 1 || !LocalAvatarExists()) return;
    const float halfWidth = Image ? Image->Width / 2 : 0, halfHeight = Image ? Image->Height / 2 : 0;
    Alpha = DistanceFade(DistanceFromViewCentre(X + halfWidth, Y + halfHeight), _fadeDistanceMin, _fadeDistanceMax);
}

bool TDecal::UpdateAnimation()
{
    // The flag is set on the first start, so a different animation given to the decal later is not
    // replaced by the default. The end test sits in the else branch and is therefore not made in
    // the update that starts the animation.
    if (_playedAnimation == 0 && DefaultAnimationNotRunning(*this, _defaultAnimation.get())) {
        PlayAnimation(_defaultAnimation, 0);
        _playedAnimation = 1;
    } else if (_destroyOnAnimationEnd == 1 && Animation && Animation->Finished == 1) {
        Dispose();
        return false;
    }
    return true;
}

bool TDecal::UpdateMotion()
{
    if (_velocity <= 0 && _angleVelocity <= 0) return true;
    // A true result skips the test against the map's edges below.
    if (StepDecalMotion(*this)) return true;
    // Without a map of some size there is nothing to leave.
    const int mapWidth = CurrentMap ? GetMapWidth(*CurrentMap, 1) : 0;
    const int mapHeight = CurrentMap ? GetMapHeight(*CurrentMap, 1) : 0;
    if (mapWidth == 0 || mapHeight == 0) return true;
    const float w = Image ? Image->Width : 0, h = Image ? Image->Height : 0;
    // X and Y are the top left corner, and the margin is one full image on each side. With an
    // image 32 wide on a map 1000 wide, the decal goes when X is below -32 or above 1032.
    if (X < -w || Y < -h || X > mapWidth + w || Y > mapHeight + h) {
        Dispose();
        return false;
    }
    return true;
}

Ref<TObject> TDecal::CollidingObject()
{
    if (!CurrentMap) return nullptr;
    const auto& isPlayer = WorldServices().IsPlayer;
    for (const auto& owner : CurrentMap->RectCollide(X, Y, 1, 1, LayerIndex, 0, 0)) {
        if (!owner || owner.get() == this) continue;
        const auto* entity = dynamic_cast<const TEntity*>(owner.get());
        // While no IsPlayer service is set, players are not filtered out here and are judged by
        // their collision type like anything else.
        if (entity && isPlayer && isPlayer(*entity)) continue;
        if (CollisionTypeOf(*owner) == 0) return owner;
    }
    return nullptr;
}

void TDecal::Render()
{
    if (Waiting()) return;
    // The centring below relies on the bounding box. With a box of 0 by 0, an image 40 wide would
    // be drawn 20 to the left of X, so a missing side makes both sides take the collision box's
    // size.
    if (WorldServices().MapEditorRunning != 1 && (BoundingBoxWidth == 0 || BoundingBoxHeight == 0) &&
        CollisionBoxWidth != 0 && CollisionBoxHeight != 0) {
        BoundingBoxWidth = CollisionBoxWidth;
        BoundingBoxHeight = CollisionBoxHeight;
    }
    if (!Image) return;
    RenderOnAllLayers = Image->UseMultiLayer;
    int frame = Frame;
    // Distance from the decal's own layer to the one being drawn: layer 5 drawn during layer 3
    // gives -2. The range check keeps the list index within the five entries from -4 to 0, and -1
    // means no special frame. Without a special frame the decal is drawn with its normal frame, on
    // its own layer only.
    const int below = RenderingLayerIndex - LayerIndex;
    const int layerFrame =
        below >= -4 && below <= 0 ? Image->_multiLayerFrameList[below + MULTILAYER_FRAME_BASE] : -1;
    if (Image->UseMultiLayer && layerFrame != -1)
        frame = layerFrame;
    else if (RenderingLayerIndex != LayerIndex)
        return;

    ApplyDrawState();
    SetBlend(BlendMode);
    // Centres the image in the bounding box: a box 100 wide and an image 40 wide start drawing at
    // X + 30.
    if (CenterImage == 1)
        Image->Draw(X + BoundingBoxWidth / 2 - Image->Width / 2, Y + BoundingBoxHeight / 2 - Image->Height / 2, frame);
    else
        Image->Draw(X, Y, frame);
    ResetDrawState();
    SetBlend(ALPHABLEND);
}
