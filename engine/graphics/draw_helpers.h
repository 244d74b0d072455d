#pragma once
// Drawing helpers over the platform's drawing layer: a camera offset added to every drawing
// origin, the multiply blend mode, viewports and grabs in virtual pixels, rectangles with a
// colour per corner and outlines. The rest of the program calls these, not the device.
#include "engine/graphics/packed_color.h"
#include "platform/graphics/pixmap.h"
#include "platform/graphics/platform_image.h"

#include <memory>

extern float CameraOriginX;
extern float CameraOriginY;
extern int MultiplyBlendActive;

void SetBlend(int mode);  // the device's modes 1-5, or 99 for multiply
// Scale 1, no rotation, full alpha, white: the state each drawer leaves behind it.
void ResetDrawState();
void DisableTexture(int flag);
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
void SetCameraOrigin(float x, float y);
void GetCameraOrigin(float& x, float& y);
void SetViewport(int x, int y, int width, int height);
void GetViewport(int& x, int& y, int& width, int& height);
std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height);
// Corner colours: top-left, top-right, bottom-left, bottom-right.
void DrawRectWithVertColours(int x, int y, int width, int height, int32_t c1, int32_t c2, int32_t c3, int32_t c4);
void DrawHollowRect(int x, int y, int width, int height);
void DrawHollowOval(float x, float y, float width, float height);
// Part of a frame: the source rectangle at (sourceX, sourceY) drawn at (x, y) through a viewport.
void DrawZanth2DImagePart(TPlatformImage& image, float x, float y, float sourceX, float sourceY, float width,
                          float height, int frame);
