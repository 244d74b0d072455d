#pragma once
// A frame's opaque pixels as a bitmask, so pixel-exact collision needs only the CPU pixmaps
// and works the same in a process that never draws. Masks are cut once per pixmap and cached.
#include <cstdint>
#include <memory>
#include <vector>

class TPixmap;

class TCollisionMask {
public:
    // Opaque means alpha above 0.
    explicit TCollisionMask(const TPixmap& pixmap);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Opaque(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
        return (rows_[Word(x, y)] >> (x & 63)) & 1u;
    }
    // Whether any opaque pixel lies in the rectangle (mask coordinates); parts outside are empty.
    bool AnyInRect(int x, int y, int width, int height) const;

private:
    std::size_t Word(int x, int y) const { return static_cast<std::size_t>(y) * wordsPerRow_ + (x >> 6); }
    int width_;
    int height_;
    int wordsPerRow_;
    std::vector<uint64_t> rows_;
};

// The mask of a pixmap, cut on first use and kept while the pixmap lives.
std::shared_ptr<const TCollisionMask> CollisionMaskOf(const std::shared_ptr<TPixmap>& pixmap);
