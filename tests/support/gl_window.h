#pragma once
// The window that tests drawing through OpenGL open on their own X server: 320 x 240, not
// full screen, showing a game area of the given size; and what they count in a read-back.
#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/pixmap.h"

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

// The pixels of the rectangle [x0, x1) x [y0, y1) that are not black.
inline int LitPixels(const TPixmap& pixmap, int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((pixmap.ReadPixel(x, y) & 0xFFFFFF) != 0) ++lit;
    return lit;
}
