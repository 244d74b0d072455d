#include "world/camera.h"

float CameraX = 0;
float CameraY = 0;
float CameraRenderX = 0;
float CameraRenderY = 0;
