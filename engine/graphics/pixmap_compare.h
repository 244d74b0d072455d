#pragma once
// Video-memory figures, pixmap comparison and the movie recorder's frame deltas: the pixels
// in which one frame differs from the one before, compressed.
#include "platform/bank.h"
#include "platform/graphics/pixmap.h"

#include <cstdint>
#include <memory>

// Bytes, from the driver's memory-information queries; 0 where the driver has none.
int64_t GPUMemoryTotal();
int64_t GPUMemoryUsed();

int PixmapsEqual(const TPixmap& a, const TPixmap& b);
// Outside the pixmap: CombineColor(1, 1, 1, 0), i.e. 65793.
int32_t ReadPixelWrapped(const TPixmap& pixmap, int x, int y);
// Coordinates are moved into range once (size added or subtracted); a pixel still outside
// after that is not written.
void WritePixelWrapped(TPixmap& pixmap, int x, int y, int32_t color);
double CalculatePixmapSimilarity(const TPixmap& a, const TPixmap& b, int offsetX, int offsetY);

// Null when the frames are identical. Delta records are (red, green, blue) per pixel, row by
// row; (1, 1, 1) means unchanged. Compressed as a bank: 4-byte length, then zlib.
std::shared_ptr<TBank> CalculatePixmapDelta(const TPixmap& previous, const TPixmap& current);
// False (and the pixmap unchanged) when the delta is corrupt or made for another frame size.
bool ApplyPixmapDelta(TPixmap& pixmap, const TBank& delta);
