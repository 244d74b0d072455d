/*
 * Keeps the view position in a few globals and the rest of the camera's state in one hidden
 * object. The setters mostly record what was asked for and when it ends; UpdateCamera then moves
 * the position, works out shake and flash, clamps to the boundary and derives the render position,
 * in that order. RenderCamera draws the flash and the fade over the screen and also advances the
 * fade, so a queued fade starts from rendering and not from updating. Timed effects compare stored
 * times with MilliSecs, so their length does not depend on the frame rate.
 */
#include "world/camera.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "world/entity.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

float CameraX = 0;
float CameraY = 0;
float CameraRenderX = 0;
float CameraRenderY = 0;
int32_t CameraQueuedFadeStarted = 0;

namespace {

struct TCameraState {
    // Weak, so the camera does not keep an entity alive; once it is gone, following simply stops.
    std::weak_ptr<TEntity> Target;
    float Speed = 0.75f;
    int32_t MoveActive = 0;
    float MoveSpeed = 0, MoveTargetX = 0, MoveTargetY = 0;
    float BoundaryX = 0, BoundaryY = 0, BoundaryWidth = 0, BoundaryHeight = 0;
    int32_t ShakeActive = 0;
    float ShakeIntensity = 0;
    int64_t ShakeEnd = 0;
    int32_t ShakeDuration = 0;
    int32_t FlashActive = 0;
    int32_t FlashDuration = 0;
    int64_t FlashEnd = 0;
    int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
    float FlashAlpha = 0;
    float FadeFrom = 0, FadeTo = 0;
    int32_t FadeDuration = 1;
    int64_t FadeStart = MilliSecs();
    float QueuedTo = 0, QueuedFrom = 0;
    int32_t QueuedDuration = 1;
};

// Built on the first call, which is also when the initial fade reads the clock for its start.
TCameraState& Camera()
{
    static TCameraState state;
    return state;
}

// The size the camera centres on: the image frame, or the bounding box without image.
void TargetSize(const TEntity& target, float& width, float& height)
{
    width = static_cast<float>(target.Image ? target.Image->Width : target.BoundingBoxWidth);
    height = static_cast<float>(target.Image ? target.Image->Height : target.BoundingBoxHeight);
}

// How far along a timed effect is, 0 at its end; a zero duration has already ended.
float Remaining(int64_t end, int32_t duration, int64_t now)
{
    // With end 1000, duration 400 and now 900 this gives 100 / 400 = 0.25.
    return duration > 0 ? static_cast<float>(end - now) / static_cast<float>(duration) : 0.0f;
}

// Moves the view's centre towards the target's centre by a step that grows with the distance. In a
// view 1000 wide, with speed 0.75, delta 1 and a target 400 to the right, the step is 0.75 * (1 +
// 400 / 400) = 1.5 pixels.
void Follow(TCameraState& camera, const TEntity& target)
{
    float w, h;
    TargetSize(target, w, h);
    const float px = target.X + w / 2.0f, py = target.Y + h / 2.0f;
    const int halfWidth = GraphicsWidth() / 2, halfHeight = GraphicsHeight() / 2;
    const float cx = CameraX + halfWidth, cy = CameraY + halfHeight;
    const float d = std::hypot(px - cx, py - cy);
    // Close enough: without this dead zone the camera would step back and forth over a target it
    // has nearly reached.
    if (d < 2 * camera.Speed) return;
    const float ux = (px - cx) / d, uy = (py - cy) / d;
    const float delta = WorldServices().Delta;
    CameraX += ux * camera.Speed * (1 + d / (GraphicsWidth() / 2.5f)) * delta;
    CameraY += uy * camera.Speed * (1 + d / (GraphicsHeight() / 2.5f)) * delta;
}

// Takes a fixed step per update, not scaled by delta. With speed 5 and 12 pixels to go, one update
// leaves 7; that is less than two steps, so the next update lands exactly on the target and ends
// the move.
void Move(TCameraState& camera)
{
    const float dx = camera.MoveTargetX - CameraX, dy = camera.MoveTargetY - CameraY;
    const float d = std::hypot(dx, dy);
    // The d > 0 part prevents a division by zero when the speed is 0 and the camera is already
    // there.
    if (d >= 2 * camera.MoveSpeed && d > 0) {
        CameraX += dx / d * camera.MoveSpeed;
        CameraY += dy / d * camera.MoveSpeed;
    } else {
        camera.MoveActive = 0;
        CameraX = camera.MoveTargetX;
        CameraY = camera.MoveTargetY;
    }
}

void FullScreenRect(TGraphicsDevice& device)
{
    device.DrawRect(0, 0, static_cast<float>(GraphicsWidth() + 1), static_cast<float>(GraphicsHeight() + 1));
}

}  // namespace

void UpdateCamera()
{
    TCameraState& camera = Camera();
    const int64_t now = MilliSecs();
    int sx = 0, sy = 0;

    auto& avatarSpeed = WorldServices().LocalAvatarSpeed;
    // Both an unset callback and one that returns no value lead to the default of 0.75. An avatar
    // speed of 2 gives a camera speed of 1.5.
    std::optional<float> speed = avatarSpeed ? avatarSpeed() : std::nullopt;
    camera.Speed = speed ? *speed * 0.75f : 0.75f;

    // An explicit move takes precedence over the target; following resumes on the update after the
    // move has ended.
    if (camera.MoveActive) {
        Move(camera);
    } else if (auto target = camera.Target.lock()) {
        Follow(camera, *target);
    }

    if (camera.ShakeActive) {
        if (now > camera.ShakeEnd) {
            camera.ShakeActive = 0;
        } else {
            // The range shrinks steadily: intensity 8 with half the time left gives whole offsets
            // from -4 to 4. Below 1 the casts give 0 and the shake is no longer visible.
            const float k = Remaining(camera.ShakeEnd, camera.ShakeDuration, now) * camera.ShakeIntensity;
            sx = Rand(static_cast<int32_t>(-k), static_cast<int32_t>(k));
            sy = Rand(static_cast<int32_t>(-k), static_cast<int32_t>(k));
        }
    }

    if (camera.FlashActive) {
        if (now > camera.FlashEnd || camera.FlashDuration <= 0) {
            camera.FlashActive = 0;
            camera.FlashAlpha = 0;
        } else {
            camera.FlashAlpha = Remaining(camera.FlashEnd, camera.FlashDuration, now);
        }
    }

    // The nesting of min and max decides what happens when the boundary is smaller than the view:
    // horizontally the right edge wins, vertically the top edge. A view 800 wide on a boundary
    // from 0 to 500 gets X = -300.
    CameraX = std::min(std::max(camera.BoundaryX, CameraX), camera.BoundaryX + camera.BoundaryWidth - GraphicsWidth());
    CameraY =
        std::max(camera.BoundaryY, std::min(camera.BoundaryY + camera.BoundaryHeight - GraphicsHeight(), CameraY));
    // Shake is added after the clamp and kept out of CameraX and CameraY, so it does not add up
    // from update to update, though the picture may pass the boundary by that offset.
    CameraRenderX = CameraX + sx;
    CameraRenderY = CameraY + sy;
}

void RenderCamera()
{
    TCameraState& camera = Camera();
    TGraphicsDevice& device = CurrentGraphics();
    const int64_t now = MilliSecs();

    if (camera.FlashActive) {
        device.SetBlend(LIGHTBLEND);
        device.SetColor(camera.FlashRed, camera.FlashGreen, camera.FlashBlue);
        device.SetAlpha(camera.FlashAlpha);
        FullScreenRect(device);
        // Restores opaque white and alpha blending, so that later drawing is not tinted by the
        // flash.
        device.SetAlpha(1);
        device.SetColor(255, 255, 255);
        device.SetBlend(ALPHABLEND);
    }

    // A zero (or negative) duration has reached its end at once.
    float t = camera.FadeDuration > 0
                  ? static_cast<float>(now - camera.FadeStart) / static_cast<float>(camera.FadeDuration)
                  : 1.0f;
    // Holds the fade at its final alpha after its time is up, so a fade to black stays black.
    t = std::clamp(t, 0.0f, 1.0f);
    // Fading from 1 to 0 over 1000 ms gives 1 + 0.25 * (0 - 1) = 0.75 after 250 ms.
    const float alpha = camera.FadeFrom + t * (camera.FadeTo - camera.FadeFrom);
    // Cleared on each render, so the flag lasts from the render that starts the queued fade until
    // the next one.
    CameraQueuedFadeStarted = 0;
    // The alpha was computed before this swap, so this render still shows the end of the old fade.
    // Setting QueuedTo to -1 keeps the same fade from being started again.
    if (t >= 1.0f && camera.QueuedTo != -1) {
        camera.FadeFrom = camera.QueuedFrom;
        camera.FadeTo = camera.QueuedTo;
        camera.FadeDuration = camera.QueuedDuration;
        camera.FadeStart = now;
        camera.QueuedFrom = camera.QueuedTo = -1;
        camera.QueuedDuration = -1;
        CameraQueuedFadeStarted = 1;
    }
    if (alpha > 0) {
        device.SetColor(0, 0, 0);
        device.SetAlpha(alpha);
        FullScreenRect(device);
        device.SetAlpha(1);
        device.SetColor(255, 255, 255);
    }
}

// The offset counts from where the camera is now, and a new call replaces a running move. The
// speed is in pixels per update.
void MoveCamera(float dx, float dy, float speed)
{
    TCameraState& camera = Camera();
    camera.MoveActive = 1;
    camera.MoveSpeed = speed;
    camera.MoveTargetX = CameraX + dx;
    camera.MoveTargetY = CameraY + dy;
}

int CameraMoving() { return Camera().MoveActive; }

// Sets the render position too, so a render before the next update already uses it. The boundary
// is not applied until that update, and a running move continues towards its old destination.
void PositionCamera(float x, float y)
{
    CameraX = CameraRenderX = x;
    CameraY = CameraRenderY = y;
}

float GetCameraX() { return CameraX; }
float GetCameraY() { return CameraY; }

void SetCameraTarget(const std::shared_ptr<TEntity>& target)
{
    Camera().Target = target;
    if (!target) return;
    float w, h;
    TargetSize(*target, w, h);
    // In a view 800 wide, a target at X 1000 that is 32 wide gives 1000 + 16 - 400 = 616. A null
    // target has returned above and leaves the view where it is.
    CameraX = CameraRenderX = target->X + w / 2.0f - GraphicsWidth() / 2;
    CameraY = CameraRenderY = target->Y + h / 2.0f - GraphicsHeight() / 2;
}

std::shared_ptr<TEntity> GetCameraTarget() { return Camera().Target.lock(); }

void SetCameraBoundry(float x, float y, float width, float height)
{
    TCameraState& camera = Camera();
    camera.BoundaryX = x, camera.BoundaryY = y, camera.BoundaryWidth = width, camera.BoundaryHeight = height;
}

void GetCameraBoundry(float& x, float& y, float& width, float& height)
{
    const TCameraState& camera = Camera();
    x = camera.BoundaryX, y = camera.BoundaryY, width = camera.BoundaryWidth, height = camera.BoundaryHeight;
}

void ShakeCamera(float intensity, int32_t duration)
{
    // A call ignored here leaves a shake that is already running untouched.
    if (intensity == 0 || duration == 0) return;
    TCameraState& camera = Camera();
    camera.ShakeActive = 1;
    camera.ShakeIntensity = intensity;
    camera.ShakeEnd = MilliSecs() + duration;
    camera.ShakeDuration = duration;
}

int CameraShaking() { return Camera().ShakeActive; }

void FlashCamera(int32_t duration, int32_t red, int32_t green, int32_t blue)
{
    TCameraState& camera = Camera();
    camera.FlashActive = 1;
    camera.FlashDuration = duration;
    camera.FlashEnd = MilliSecs() + duration;
    camera.FlashRed = red, camera.FlashGreen = green, camera.FlashBlue = blue;
    // Set here as well, so a render that comes before the next update shows the flash at full
    // strength.
    camera.FlashAlpha = duration > 0 ? 1.0f : 0.0f;
}

int CameraFlashing() { return Camera().FlashActive; }
float CameraFlashAlpha() { return Camera().FlashAlpha; }

// The queued duration counts from the render in which the first fade ends, not from this call.
void FadeCamera(float from, float to, int32_t duration, float queuedFrom, float queuedTo, int32_t queuedDuration)
{
    TCameraState& camera = Camera();
    camera.FadeFrom = from;
    camera.FadeTo = to;
    camera.FadeDuration = duration;
    camera.FadeStart = MilliSecs();
    camera.QueuedFrom = queuedFrom;
    camera.QueuedTo = queuedTo;
    camera.QueuedDuration = queuedDuration;
    CameraQueuedFadeStarted = 0;
}

void ResetCamera()
{
    // The boundary goes back to zero size as well, so set it again before the next UpdateCamera.
    Camera() = TCameraState();
    CameraX = CameraY = CameraRenderX = CameraRenderY = 0;
    CameraQueuedFadeStarted = 0;
}
