#pragma once
// A picture held in memory: 32-bit pixels packed as ARGB words (alpha in bits 24-31),
// rows one after another. Pixmaps are the CPU side of every image, so anything that only
// reads or edits pictures (a server, the tests, the movie codec) works without a GPU.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The one pixel format pixmaps use: ARGB words, rows packed (4-byte aligned by nature).
constexpr int PF_ARGB8888 = 6;

class TPixmap : public TObject {
public:
    TPixmap(int width, int height);
    static std::shared_ptr<TPixmap> Create(int width, int height) { return std::make_shared<TPixmap>(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Format() const { return PF_ARGB8888; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Pixels outside the pixmap read as 0; writes outside it are dropped.
    uint32_t ReadPixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
    void WritePixel(int x, int y, uint32_t argb)
    {
        if (Contains(x, y)) pixels_[Index(x, y)] = argb;
    }
    uint32_t* Words() { return pixels_.data(); }
    const uint32_t* Words() const { return pixels_.data(); }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    void Clear(uint32_t argb);
    std::shared_ptr<TPixmap> Copy() const;
    // A copy of the rectangle at (x, y); parts outside this pixmap come out as 0.
    std::shared_ptr<TPixmap> Window(int x, int y, int width, int height) const;
    // A copy scaled to width x height with linear filtering.
    std::shared_ptr<TPixmap> Resized(int width, int height) const;
    // Every pixel whose colour (alpha ignored) equals the mask colour becomes fully transparent.
    void ApplyMask(uint32_t maskRgb);
    // Pastes another pixmap with its top-left at (x, y); parts falling outside are cut.
    void Paste(const TPixmap& source, int x, int y);

    struct TBounds {
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool operator==(const TBounds&) const = default;
    };
    // The smallest rectangle holding every pixel that is not wholly transparent; all 0 when
    // every pixel is.
    TBounds OpaqueBounds() const;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

// PNG reading and writing through libpng. Loading returns null (and writes nothing) when the
// url cannot be read or is not a PNG the decoder accepts.
std::shared_ptr<TPixmap> DecodePNG(const uint8_t* data, std::size_t size);
std::vector<uint8_t> EncodePNG(const TPixmap& pixmap);
// The same at a zlib compression level (0 none to 9 best).
std::vector<uint8_t> EncodePNG(const TPixmap& pixmap, int level);
std::shared_ptr<TPixmap> LoadPixmap(const std::string& url);
// level -1: the encoder's default compression.
bool SavePixmapPNG(const TPixmap& pixmap, const std::string& url, int level = -1);
