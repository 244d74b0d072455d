#pragma once
// The one camera of the program: it follows a target entity (faster the further away it
// is), can be moved explicitly, shakes, flashes a colour and fades to and from black, and
// never leaves its boundary. Everything drawn in world coordinates is drawn relative to the
// render position (position plus shake).
#include <cstdint>
#include <memory>

class TEntity;

// The top-left of the view in world pixels, without and with shake.
extern float CameraX;
extern float CameraY;
extern float CameraRenderX;
extern float CameraRenderY;
// 1 during the render in which a queued fade took over; game objects act on it.
extern int32_t CameraQueuedFadeStarted;

// One step: explicit move or following, shake, flash, boundary. Once per update on a client.
void UpdateCamera();
// The flash and fade overlays over the whole screen; after the HUD.
void RenderCamera();

void MoveCamera(float dx, float dy, float speed);
int CameraMoving();
void PositionCamera(float x, float y);
float GetCameraX();
float GetCameraY();
// Jumps so that the target's centre is in the middle of the view; null follows nothing.
void SetCameraTarget(const std::shared_ptr<TEntity>& target);
std::shared_ptr<TEntity> GetCameraTarget();
void SetCameraBoundry(float x, float y, float width, float height);
void GetCameraBoundry(float& x, float& y, float& width, float& height);
// Ignored when intensity or duration is 0.
void ShakeCamera(float intensity, int32_t duration);
int CameraShaking();
void FlashCamera(int32_t duration, int32_t red, int32_t green, int32_t blue);
int CameraFlashing();
// The flash's alpha as of the last update (0 when none runs).
float CameraFlashAlpha();
// A black overlay fading from one alpha to another, then the queued fade (queuedTo -1: none).
void FadeCamera(float from, float to, int32_t duration, float queuedFrom, float queuedTo, int32_t queuedDuration);

// Back to the state before anything ran, with the fade starting now; for tests and new games.
void ResetCamera();
