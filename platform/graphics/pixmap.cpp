/*
 * Implements the in-memory picture operations: copying, cutting out, scaling, masking, pasting and
 * measuring. Window and Paste go through the bounds-checked ReadPixel and WritePixel, which is
 * what lets their rectangles hang over an edge. Resized indexes the pixel array directly and
 * therefore clamps its coordinates first. Copy, Window and Resized return new pixmaps, while
 * Clear, ApplyMask and Paste change this one.
 */
#include "platform/graphics/pixmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Negative sizes become 0. The pixel count uses the clamped members, which relies on width_ and
// height_ being declared before pixels_.
TPixmap::TPixmap(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0)
{
}

void TPixmap::Clear(uint32_t argb)
{
    std::fill(pixels_.begin(), pixels_.end(), argb);
}

std::shared_ptr<TPixmap> TPixmap::Copy() const
{
    return std::make_shared<TPixmap>(*this);
}

std::shared_ptr<TPixmap> TPixmap::Window(int x, int y, int width, int height) const
{
    auto out = Create(width, height);
    for (int row = 0; row < out->Height(); ++row)
        for (int col = 0; col < out->Width(); ++col) out->WritePixel(col, row, ReadPixel(x + col, y + row));
    return out;
}

namespace {

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// Mixes four neighbours channel by channel, first along x, then along y. With fx 0.25, channel
// values 0 and 100 give 25 for a row.
uint32_t Blend4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, float fx, float fy)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float top = Channel(p00, shift) * (1 - fx) + Channel(p10, shift) * fx;
        float bottom = Channel(p01, shift) * (1 - fx) + Channel(p11, shift) * fx;
        auto value = static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
        // The cap keeps a channel from spilling into the bits of the next one.
        out |= std::min<uint32_t>(value, 255) << shift;
    }
    return out;
}

}  // namespace

std::shared_ptr<TPixmap> TPixmap::Resized(int width, int height) const
{
    auto out = Create(width, height);
    // An empty source has nothing to sample, and the clamps below would get an upper limit of -1.
    if (width_ == 0 || height_ == 0) return out;
    // Sample at pixel centres so that equal sizes copy exactly and shrinking averages neighbours.
    float sx = static_cast<float>(width_) / std::max(1, width);
    float sy = static_cast<float>(height_) / std::max(1, height);
    uint32_t* written = out->Words();
    for (int row = 0; row < out->Height(); ++row) {
        // Shrinking 4 rows to 2 gives sy = 2: row 0 samples at 0.5, halfway between source rows 0
        // and 1, and row 1 at 2.5.
        float v = std::clamp((row + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(height_ - 1));
        int y0 = static_cast<int>(v);
        // At the last row both neighbours are the same, so no read passes the end.
        int y1 = std::min(y0 + 1, height_ - 1);
        for (int col = 0; col < out->Width(); ++col) {
            float u = std::clamp((col + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(width_ - 1));
            int x0 = static_cast<int>(u);
            int x1 = std::min(x0 + 1, width_ - 1);
            *written++ = Blend4(pixels_[Index(x0, y0)], pixels_[Index(x1, y0)], pixels_[Index(x0, y1)],
                                pixels_[Index(x1, y1)], u - x0, v - y0);
        }
    }
    return out;
}

void TPixmap::ApplyMask(uint32_t maskRgb)
{
    for (auto& p : pixels_)
        if ((p & 0xFFFFFF) == (maskRgb & 0xFFFFFF)) p = 0;
}

void TPixmap::Paste(const TPixmap& source, int x, int y)
{
    // Source pixels replace the old ones, alpha included; nothing is blended.
    for (int row = 0; row < source.Height(); ++row)
        for (int col = 0; col < source.Width(); ++col) WritePixel(x + col, y + row, source.ReadPixel(col, row));
}

TPixmap::TBounds TPixmap::OpaqueBounds() const
{
    // The bounds start inside out, so the first visible pixel sets all four, and right stays -1 if
    // there is none.
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (ReadPixel(x, y) >> 24 != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    // Both edges are inclusive, hence the + 1: columns 2 to 5 give width 4.
    return {left, top, right - left + 1, bottom - top + 1};
}
