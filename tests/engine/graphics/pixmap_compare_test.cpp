/*
 * Checks pixel tools on small pixmaps built by hand: frame deltas, comparison and wrapped access,
 * GPU memory queries and the scalers that double a picture. CalculatePixmapDelta packs the change
 * from an old frame to a new one, and ApplyPixmapDelta puts it onto the old frame, refusing data
 * that does not fit. Scaler results are turned into rows of letters by AsArt, so shapes are
 * compared as text.
 */
#include "engine/graphics/graphics_test_support.h"
#include "engine/graphics/pixel_scalers.h"
#include "engine/graphics/pixmap_compare.h"

#include <zlib.h>

namespace {

std::shared_ptr<TPixmap> Filled(int w, int h, uint32_t color)
{
    auto pixmap = TPixmap::Create(w, h);
    pixmap->Clear(color);
    return pixmap;
}

TEST(FrameDelta, IdenticalFramesGiveNoDelta)
{
    auto a = Filled(4, 3, 0xFF102030);
    // Null stands for "nothing changed", so a caller has to test the result before applying it.
    EXPECT_EQ(CalculatePixmapDelta(*a, *a->Copy()), nullptr);
}

TEST(FrameDelta, RoundTripRebuildsTheNewFrameOpaque)
{
    auto previous = Filled(5, 4, 0xFF102030);
    auto current = previous->Copy();
    // The alpha of 0x80 does not travel: a delta holds three bytes per pixel, and the rebuilt
    // pixel comes out opaque as 0xFFAABBCC.
    current->WritePixel(2, 1, 0x80AABBCC);
    current->WritePixel(4, 3, 0xFF000001);
    auto delta = CalculatePixmapDelta(*previous, *current);
    ASSERT_TRUE(delta);
    // A delta makes sense only on the frame it was made from, hence a copy of the old one.
    auto rebuilt = previous->Copy();
    ASSERT_TRUE(ApplyPixmapDelta(*rebuilt, *delta));
    EXPECT_EQ(rebuilt->ReadPixel(2, 1), 0xFFAABBCCu);
    EXPECT_EQ(rebuilt->ReadPixel(4, 3), 0xFF000001u);
    EXPECT_EQ(rebuilt->ReadPixel(0, 0), 0xFF102030u);
}

TEST(FrameDelta, PixelOfColourOneOneOneReadsAsUnchanged)
{
    auto previous = Filled(2, 1, 0xFF000000);
    auto current = previous->Copy();
    // The colour 1, 1, 1 is the delta's mark for an unchanged pixel, so a pixel that really turns
    // into it keeps its old colour when the delta is applied.
    current->WritePixel(0, 0, 0x00010101);
    current->WritePixel(1, 0, 0xFFFFFFFF);
    auto delta = CalculatePixmapDelta(*previous, *current);
    ASSERT_TRUE(delta);
    ASSERT_TRUE(ApplyPixmapDelta(*previous, *delta));
    EXPECT_EQ(previous->ReadPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(previous->ReadPixel(1, 0), 0xFFFFFFFFu);
}

TEST(FrameDelta, DeltaForAnotherSizeOrCorruptDataIsRefused)
{
    auto previous = Filled(4, 4, 0xFF000000);
    auto current = Filled(4, 4, 0xFF00FF00);
    auto delta = CalculatePixmapDelta(*previous, *current);
    ASSERT_TRUE(delta);
    // A 3 x 4 frame needs 36 bytes of colour where the delta carries 48.
    auto other = Filled(3, 4, 0xFF000000);
    EXPECT_FALSE(ApplyPixmapDelta(*other, *delta));
    EXPECT_EQ(other->ReadPixel(0, 0), 0xFF000000u);

    // Six bytes keep the four-byte size prefix and two bytes of the stream. The bank of two below
    // is too short even for the prefix.
    TBank truncated(std::vector<uint8_t>(delta->Bytes.begin(), delta->Bytes.begin() + 6));
    EXPECT_FALSE(ApplyPixmapDelta(*previous, truncated));
    EXPECT_FALSE(ApplyPixmapDelta(*previous, TBank(2)));
    // A stream whose size prefix claims the frame's size but which inflates to less.
    std::vector<uint8_t> small(10, 7);
    uLongf size = compressBound(10);
    std::vector<uint8_t> packed(4 + size);
    compress2(packed.data() + 4, &size, small.data(), 10, 5);
    // compress2 has replaced the upper bound in size with the real length, so the unused tail is
    // cut off.
    packed.resize(4 + size);
    packed[0] = 48;  // 4 x 4 x 3
    EXPECT_FALSE(ApplyPixmapDelta(*previous, TBank(packed)));
    EXPECT_EQ(previous->ReadPixel(0, 0), 0xFF000000u);
}

TEST(PixmapCompare, EqualityWrappedAccessAndSimilarity)
{
    auto a = Filled(3, 2, 0xFF112233);
    EXPECT_EQ(PixmapsEqual(*a, *a->Copy()), 1);
    // Both hold six pixels of one colour; the shape alone makes them differ.
    EXPECT_EQ(PixmapsEqual(*a, *Filled(2, 3, 0xFF112233)), 0);
    // A read outside the width gives the fixed value 65793, which is 0x010101, and not the pixel
    // on the other side. Writes do wrap: -1 + 3 lands in column 2, and (3, 2) lands in (0, 0).
    EXPECT_EQ(ReadPixelWrapped(*a, -1, 0), 65793);
    EXPECT_EQ(ReadPixelWrapped(*a, 3, 0), 65793);
    WritePixelWrapped(*a, -1, 0, 7);
    EXPECT_EQ(a->ReadPixel(2, 0), 7u);
    WritePixelWrapped(*a, 3, 2, 8);
    EXPECT_EQ(a->ReadPixel(0, 0), 8u);
    auto before = a->Copy();
    WritePixelWrapped(*a, -100, 50, 9);  // still outside after one wrap: not written
    EXPECT_EQ(PixmapsEqual(*a, *before), 1);

    auto b = Filled(4, 4, 0xFF000000);
    EXPECT_DOUBLE_EQ(CalculatePixmapSimilarity(*b, *b, 0, 0), 1.0);
    // With 10 and 10 given, colour 1 passes as equal to black, although its alpha is 0 against
    // 0xFF.
    EXPECT_DOUBLE_EQ(CalculatePixmapSimilarity(*b, *Filled(4, 4, 1), 10, 10), 1.0);
    auto c = b->Copy();
    c->WritePixel(0, 0, 5);
    // One pixel of sixteen differs.
    EXPECT_DOUBLE_EQ(CalculatePixmapSimilarity(*b, *c, 0, 0), 15.0 / 16);
}

TEST(PixmapCompare, GpuMemoryIsZeroWithoutTheQueries)
{
    auto device = std::make_shared<TRecordingGraphics>(10, 10);
    SetCurrentGraphics(device);
    EXPECT_EQ(GPUMemoryTotal(), 0);
    EXPECT_EQ(GPUMemoryUsed(), 0);
    // The stored amounts are in units of 1024 bytes, and the second is what is free: 1000 * 1024 =
    // 1024000 in total, (1000 - 400) * 1024 = 614400 used.
    device->GLIntegers[0x9048] = 1000;
    device->GLIntegers[0x9049] = 400;
    EXPECT_EQ(GPUMemoryTotal(), 1024000);
    EXPECT_EQ(GPUMemoryUsed(), 614400);
    // This test has no fixture to reset the current device, so it does so itself.
    SetCurrentGraphics(nullptr);
}

// Pictures written as rows of letters, one colour per letter.
std::shared_ptr<TPixmap> Art(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and the others must be as
    // long.
    auto pixmap = TPixmap::Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < pixmap->Height(); ++y)
        for (int x = 0; x < pixmap->Width(); ++x)
            pixmap->WritePixel(x, y, rows[y][x] == '#' ? 0xFF000000u : rows[y][x] == 'g' ? 0xFF808080u : 0xFFFFFFFFu);
    return pixmap;
}

std::vector<std::string> AsArt(const TPixmap& pixmap)
{
    std::vector<std::string> rows;
    for (int y = 0; y < pixmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < pixmap.Width(); ++x) {
            uint32_t p = pixmap.ReadPixel(x, y);
            // Colours have to match exactly; whatever is neither this black nor this grey is shown
            // as '.'.
            row += p == 0xFF000000u ? '#' : p == 0xFF808080u ? 'g' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

using Scaler = std::shared_ptr<TPixmap> (*)(const TPixmap&);

// A flat picture has no edge to smooth, and at the border no foreign colour may creep in. The
// single pixel is the extreme case, with no neighbours at all.
TEST(PixelScalers, OneColourAndBordersStayBlocks)
{
    for (Scaler scale : {ScaleEX, ScaleEX_HQ, ScaleEX_SQ}) {
        auto out = scale(*Filled(3, 2, 0xFF336699));
        ASSERT_EQ(out->Width(), 6);
        ASSERT_EQ(out->Height(), 4);
        for (uint32_t p : out->Pixels()) EXPECT_EQ(p, 0xFF336699u);
        auto single = scale(*Filled(1, 1, 0xFF010203));
        EXPECT_EQ(single->Pixels(), std::vector<uint32_t>(4, 0xFF010203u));
    }
}

TEST(PixelScalers, DiagonalCornerIsRounded4x4)
{
    // The black corner above and left of the centre pixel (1, 1) rounds into its top-left.
    auto source = Art({"##..", "#...", "....", "...."});
    // Each source pixel becomes 2 x 2, so the white (1, 1) covers columns and rows 2 to 3. Only
    // its top-left part, at (2, 2), turns black.
    const std::vector<std::string> expected = {
        "####....", "####....", "###.....", "##......", "........", "........", "........", "........"};
    EXPECT_EQ(AsArt(*ScaleEX(*source)), expected);
    EXPECT_EQ(AsArt(*ScaleEX_HQ(*source)), expected);
    EXPECT_EQ(AsArt(*ScaleEX_SQ(*source)), expected);
}

TEST(PixelScalers, DiagonalLine5x5)
{
    auto source = Art({"#....", ".#...", "..#..", "...#.", "....#"});
    // Plain doubling would give five separate blocks. The extra black pixels at column 3 of row 4
    // and column 5 of row 6 are the filled steps.
    const std::vector<std::string> expected = {
        "##........", "##........", "..##......", "..##......", "...###....",
        "....##....", ".....###..", "......##..", "........##", "........##"};
    // Where the line's neighbour above equals the one on the right, the step is filled in.
    EXPECT_EQ(AsArt(*ScaleEX(*source)), expected);
    EXPECT_EQ(AsArt(*ScaleEX_HQ(*source)), expected);
}

TEST(PixelScalers, HueClasses)
{
    // Class 20 takes colours too near grey to have a hue. Channels 110, 100 and 95 lie 15 apart
    // and still belong there; 120, 100 and 90 lie 30 apart and get class 3.
    const struct {
        uint32_t pixel;
        int hueClass;
    } cases[] = {{0x646464, 20}, {0x6E645F, 20}, {0x78645A, 3}, {0xC86464, 1}, {0x00FF00, 5}, {0x0000FF, 9}};
    for (const auto& c : cases) EXPECT_EQ(HueClass(c.pixel), c.hueClass) << std::hex << c.pixel;
}

}  // namespace
