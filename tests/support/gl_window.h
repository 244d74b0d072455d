#pragma once
// The window that tests drawing through OpenGL open on their own X server: 320 x 240, not
// full screen, showing a game area of the given size.
#include "engine/graphics/graphics_setup.h"

inline TGraphicsSettings TestWindowSettings(int gameWidth, int gameHeight)
{
    TGraphicsSettings settings;
    settings.Width = 320;
    settings.Height = 240;
    settings.Depth = 0;
    settings.GameWidth = gameWidth;
    settings.GameHeight = gameHeight;
    return settings;
}
