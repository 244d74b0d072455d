/*
 * Draws stretched panels and one-pixel outlines through TImage, with panel positions and sizes in
 * pixels and a border as thick as one frame.
 */
#include "engine/graphics/image_panels.h"

void DrawBorder(TImage& image, int x, int y, int width, int height)
{
    int fw = image.Width, fh = image.Height;
    // What the corners leave between them: a panel 100 wide with 16-pixel frames gets 68. Width
    // and height need at least two frames each to keep this from going negative.
    float middleW = static_cast<float>(width - 2 * fw), middleH = static_cast<float>(height - 2 * fh);
    image.Draw(x, y, 0);
    image.DrawRect(x + fw, y, middleW, fh, 1);
    image.Draw(x + width - fw, y, 2);
    image.DrawRect(x, y + fh, fw, middleH, 3);
    image.DrawRect(x + fw, y + fh, middleW, middleH, 4);
    image.DrawRect(x + width - fw, y + fh, fw, middleH, 5);
    image.Draw(x, y + height - fh, 6);
    image.DrawRect(x + fw, y + height - fh, middleW, fh, 7);
    image.Draw(x + width - fw, y + height - fh, 8);
}

void DrawBorderImage(TImage& image, int x, int y, int width, int height) { DrawBorder(image, x, y, width, height); }

void DrawOutlineImage(TImage& image, float x, float y)
{
    static const int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int pass = 0; pass < 5; ++pass)
        for (const auto& n : kNeighbours) image.Draw(x + n[0], y + n[1], 0);
}
