#pragma once
// The camera's position: the top-left of the view in world pixels, without and with shake.
// Everything drawn in world coordinates is drawn relative to the render position.
extern float CameraX;
extern float CameraY;
extern float CameraRenderX;
extern float CameraRenderY;
