/*
 * Reports video memory, compares pixmaps, and makes and applies frame deltas. CalculatePixmapDelta
 * and ApplyPixmapDelta share the record layout and the unchanged marker, so a change to one needs
 * the same change in the other. Deltas must be applied in order, each to the frame it was
 * calculated from, because skipped pixels keep whatever the pixmap holds. Alpha is not recorded,
 * and pixels written from a delta become opaque.
 */
#include "engine/graphics/pixmap_compare.h"

#include "engine/bank_codec.h"
#include "engine/graphics/packed_color.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "platform/graphics/graphics_device.h"


namespace {

constexpr unsigned kTotalAvailableMemoryNvx = 0x9048;
constexpr unsigned kCurrentAvailableVidmemNvx = 0x9049;
constexpr uint32_t kUnchanged = 0x010101;
constexpr int kDeltaCompressionLevel = 5;

}  // namespace

// The driver counts in kilobytes; widening before the multiplication keeps 2 GB and more from
// overflowing 32 bits.
int64_t GPUMemoryTotal() { return static_cast<int64_t>(CurrentGraphics().GLInteger(kTotalAvailableMemoryNvx, 0)) * 1024; }

int64_t GPUMemoryUsed()
{
    return GPUMemoryTotal() - static_cast<int64_t>(CurrentGraphics().GLInteger(kCurrentAvailableVidmemNvx, 0)) * 1024;
}

int PixmapsEqual(const TPixmap& a, const TPixmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
    return a.Pixels() == b.Pixels() ? 1 : 0;
}

int32_t ReadPixelWrapped(const TPixmap& pixmap, int x, int y)
{
    // Nothing is wrapped here: x = -1 gives the fixed value, not the right-hand column.
    if (!pixmap.Contains(x, y)) return CombineColor(1, 1, 1, 0);
    return static_cast<int32_t>(pixmap.ReadPixel(x, y));
}

void WritePixelWrapped(TPixmap& pixmap, int x, int y, int32_t color)
{
    // At width 100, -1 becomes 99 and 100 becomes 0, but -101 only reaches -1.
    if (x < 0) x += pixmap.Width();
    else if (x >= pixmap.Width()) x -= pixmap.Width();
    if (y < 0) y += pixmap.Height();
    else if (y >= pixmap.Height()) y -= pixmap.Height();
    pixmap.WritePixel(x, y, static_cast<uint32_t>(color));
}

double CalculatePixmapSimilarity(const TPixmap& a, const TPixmap& b, int offsetX, int offsetY)
{
    int64_t total = static_cast<int64_t>(a.Width()) * a.Height();
    // Avoids dividing by zero; an empty picture counts as fully similar.
    if (total == 0) return 1.0;
    int64_t matches = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            int bx = offsetX + x, by = offsetY + y;
            // Positions shifted outside a count as matches, so large offsets raise the score: two
            // pictures 10 wide with offsetX 5 score at least 0.5.
            if (!a.Contains(bx, by) || ReadPixelWrapped(a, x, y) == ReadPixelWrapped(b, bx, by)) ++matches;
        }
    return static_cast<double>(matches) / static_cast<double>(total);
}

std::shared_ptr<TBank> CalculatePixmapDelta(const TPixmap& previous, const TPixmap& current)
{
    std::vector<uint8_t> records(static_cast<std::size_t>(current.Width()) * current.Height() * 3);
    std::size_t unchanged = 0, at = 0;
    for (int y = 0; y < current.Height(); ++y)
        for (int x = 0; x < current.Width(); ++x, at += 3) {
            uint32_t c = current.ReadPixel(x, y);
            // A previous frame of another size has nothing to compare with there.
            bool same = previous.Contains(x, y) && previous.ReadPixel(x, y) == c;
            // The comparison covers all 32 bits, so a pixel that differs only in alpha is recorded
            // with its colour.
            uint32_t rgb = same ? kUnchanged : c;
            records[at] = static_cast<uint8_t>(rgb >> 16);
            records[at + 1] = static_cast<uint8_t>(rgb >> 8);
            records[at + 2] = static_cast<uint8_t>(rgb);
            if (same) ++unchanged;
        }
    if (unchanged == static_cast<std::size_t>(current.Width()) * current.Height()) return nullptr;
    return CompressBank(TBank(std::move(records)), kDeltaCompressionLevel);
}

bool ApplyPixmapDelta(TPixmap& pixmap, const TBank& delta)
{
    const std::size_t expected = static_cast<std::size_t>(pixmap.Width()) * pixmap.Height() * 3;
    std::shared_ptr<TBank> unpacked = DecompressBank(delta, expected);
    // Checked before any pixel is written, which also keeps the loop below within the records.
    if (!unpacked || unpacked->Size() != expected) {
        Log("Frame delta does not fit a " + std::to_string(pixmap.Width()) + "x" + std::to_string(pixmap.Height()) +
                " frame; skipped.",
            1);
        return false;
    }
    BeginTiming(" - Applying");
    const std::vector<uint8_t>& records = unpacked->Bytes;
    std::size_t at = 0;
    for (int y = 0; y < pixmap.Height(); ++y)
        for (int x = 0; x < pixmap.Width(); ++x, at += 3) {
            int r = records[at], g = records[at + 1], b = records[at + 2];
            if (r == 1 && g == 1 && b == 1) continue;
            pixmap.WritePixel(x, y, static_cast<uint32_t>(CombineColor(r, g, b, 1.0f)));
        }
    FinishTiming();
    return true;
}
