/*
 * Turns a pixmap's alpha into rows of 64-bit words and tests rectangles against them a word at a
 * time. CollisionMaskOf keeps the results by pixmap address, so repeated collisions with a frame
 * reuse its mask; later changes to the pixels do not reach it.
 */
#include "world/collision_mask.h"

#include "platform/graphics/pixmap.h"
#include "platform/object.h"

#include <algorithm>
#include <map>

// Each row starts on a new word. A width of 70 takes (70 + 63) / 64 = 2 words, and x = 69 is bit 5
// of the second.
TCollisionMask::TCollisionMask(const TPixmap& pixmap)
    : width_(pixmap.Width()), height_(pixmap.Height()), wordsPerRow_((pixmap.Width() + 63) / 64),
      rows_(static_cast<std::size_t>(wordsPerRow_) * static_cast<std::size_t>(std::max(0, pixmap.Height())))
{
    const uint32_t* pixels = pixmap.Words();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if ((pixels[static_cast<std::size_t>(y) * width_ + x] >> 24) != 0)
                rows_[Word(x, y)] |= uint64_t{1} << (x & 63);
}

bool TCollisionMask::AnyInRect(int x, int y, int width, int height) const
{
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
    if (x0 >= x1 || y0 >= y1) return false;
    for (int row = y0; row < y1; ++row) {
        for (int word = x0 >> 6; word <= (x1 - 1) >> 6; ++word) {
            int from = std::max(x0, word * 64) - word * 64;
            int to = std::min(x1, word * 64 + 64) - word * 64;
            // A full word is handled apart because shifting by 64 is undefined. Columns 3 to 6
            // give from 3, to 7 and bits 15 << 3 = 120.
            uint64_t bits = to - from == 64 ? ~uint64_t{0} : ((uint64_t{1} << (to - from)) - 1) << from;
            if (rows_[static_cast<std::size_t>(row) * wordsPerRow_ + word] & bits) return true;
        }
    }
    return false;
}

std::shared_ptr<const TCollisionMask> CollisionMaskOf(const std::shared_ptr<TPixmap>& pixmap)
{
    struct Entry {
        // Weak, so the cache does not keep pixmaps alive.
        std::weak_ptr<TPixmap> pixmap;
        std::shared_ptr<const TCollisionMask> mask;
    };
    static std::map<const TPixmap*, Entry> cache;
    if (!pixmap) return nullptr;
    auto found = cache.find(pixmap.get());
    // The entry's pixmap, not a dead one that had the same address.
    if (found != cache.end() && SameOwner(found->second.pixmap, pixmap)) return found->second.mask;
    // A dead pixmap's address may be reused by a new one; drop stale entries as we go.
    std::erase_if(cache, [](const auto& entry) { return entry.second.pixmap.expired(); });
    auto mask = std::make_shared<const TCollisionMask>(*pixmap);
    cache[pixmap.get()] = Entry{pixmap, mask};
    return mask;
}
