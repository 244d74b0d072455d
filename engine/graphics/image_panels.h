#pragma once
// Panels and outlines drawn from images: nine-slice borders from nine-frame images and
// one-pixel outlines around a frame.
#include "engine/graphics/image.h"

// Frames 0-8 in reading order: corners drawn as they are, edges and centre stretched.
void DrawBorder(TImage& image, int x, int y, int width, int height);
void DrawBorderImage(TImage& image, int x, int y, int width, int height);
// Frame 0 drawn around (x, y) at its eight neighbours, five times over; the caller sets the
// outline colour first and draws the image itself afterwards.
void DrawOutlineImage(TImage& image, float x, float y);
