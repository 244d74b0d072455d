#pragma once
// Pixel-art doubling in the manner of the Scale2x family: each source pixel becomes a 2 x 2
// block copying it or a neighbour, chosen by equality of neighbours and by brightness.
// ScaleEX is the base rule set, ScaleEX_HQ adds diagonal checks, ScaleEX_SQ compares hue
// classes with a wider brightness margin. The source is never changed.
#include "platform/graphics/pixmap.h"

#include <memory>

std::shared_ptr<TPixmap> ScaleEX(const TPixmap& pixmap);
std::shared_ptr<TPixmap> ScaleEX_HQ(const TPixmap& pixmap);
std::shared_ptr<TPixmap> ScaleEX_SQ(const TPixmap& pixmap);

// Hue class 1-20 of a pixel (20 grey), 0 when no class matches.
int HueClass(uint32_t pixel);
