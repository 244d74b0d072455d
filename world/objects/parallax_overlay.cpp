/*
 * Tiles an image inside a map rectangle with an offset that follows the camera at its own rate.
 * Update keeps the default animation playing or disposes the overlay when its animation ends, and
 * Render tiles the current Frame through a temporary viewport. Save and Load use the same order,
 * starting with the shared image and animation record and ending with the base record.
 */
#include "world/objects/parallax_overlay.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/objects/animated_image_record.h"
#include "world/objects/class_image.h"

namespace {
void TakeFrameSize(TEntity& entity)
{
    if (!entity.Image) return;
    entity.CollisionBoxWidth = entity.Image->Width;
    entity.CollisionBoxHeight = entity.Image->Height;
}
}  // namespace

TParallaxOverlay::TParallaxOverlay()
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Decal\\Default.ini");
    TakeFrameSize(*this);
    ZoneSeperator = 0;
    BlockZombieSpawns = 0;
    ForceRender = 1;
}

void TParallaxOverlay::Save(TStream& stream) const
{
    WriteAnimatedImage(stream, *this, _defaultAnimation.get());
    stream.WriteByte(static_cast<uint8_t>(_destroyOnAnimationEnd));
    stream.WriteFloat(_overlayScaleX);
    stream.WriteFloat(_overlayScaleY);
    TEntity::Save(stream);
}

void TParallaxOverlay::Load(TStream& stream)
{
    _defaultAnimation = ReadAnimatedImage(stream, *this);
    // Taken again because the record may have replaced the default image that the constructor
    // measured.
    TakeFrameSize(*this);
    _destroyOnAnimationEnd = stream.ReadByte();
    _overlayScaleX = stream.ReadFloat();
    _overlayScaleY = stream.ReadFloat();
    TEntity::Load(stream);
}

void TParallaxOverlay::Update()
{
    // Nothing limits this to one start: while a default exists, an animation with another name is
    // replaced by it at the next update. The end test is reached only when no restart was needed.
    if (DefaultAnimationNotRunning(*this, _defaultAnimation.get())) {
        PlayAnimation(_defaultAnimation, 0);
    } else if (_destroyOnAnimationEnd == 1 && Animation && Animation->Finished == 1) {
        Dispose();
        return;
    }
    TEntity::Update();
}

void TParallaxOverlay::Render()
{
    if (!Image) return;
    ApplyDrawState();
    SetBlend(BlendMode);
    int vx, vy, vw, vh;
    // The viewport is shared drawing state, so the old one is kept here and put back after the
    // tiling; otherwise later drawing would stay confined to this rectangle.
    GetViewport(vx, vy, vw, vh);
    // Map position becomes screen position by taking off the camera: an overlay at X 500 with the
    // camera at 420 begins at 80.
    SetViewport(static_cast<int>(X - CameraRenderX), static_cast<int>(Y - CameraRenderY), BoundingBoxWidth + 1,
                BoundingBoxHeight + 1);
    // At the default scale of 0.8, a camera movement of 100 changes the tiling offset by 80.
    Image->Tile(CameraRenderX * _overlayScaleX, CameraRenderY * _overlayScaleY, Frame);
    SetViewport(vx, vy, vw, vh);
    ResetDrawState();
    SetBlend(ALPHABLEND);
}
