/*
 * Copies a rectangle of a pixmap, pixel by pixel, into a new four-byte-per-pixel buffer and wraps
 * it in an image that owns that buffer, so the image holds no pointer to the pixmap.
 */
#include "platform/gui/icon_images.h"

#include "platform/graphics/pixmap.h"

#include <FL/Fl_RGB_Image.H>

#include <cstdint>

namespace {

// Keeps its pixels alive for the image, which only points at them.
class TOwnedRGBImage : public Fl_RGB_Image {
public:
    // The base is built before the member, so it reads the address while the parameter still owns
    // the buffer; the move does not change that address.
    TOwnedRGBImage(std::unique_ptr<uchar[]> pixels, int width, int height)
        : Fl_RGB_Image(pixels.get(), width, height, 4), pixels_(std::move(pixels))
    {
    }

private:
    std::unique_ptr<uchar[]> pixels_;
};

}  // namespace

std::unique_ptr<Fl_RGB_Image> ToolkitImage(const TPixmap& pixmap, int x, int y, int width, int height)
{
    auto bytes = std::make_unique<uchar[]>(static_cast<std::size_t>(width) * height * 4);
    uchar* out = bytes.get();
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // The toolkit wants the bytes as red, green, blue, alpha: 0x80FF2010 is written as FF
            // 20 10 80.
            const uint32_t argb = pixmap.ReadPixel(x + col, y + row);
            *out++ = static_cast<uchar>(argb >> 16);
            *out++ = static_cast<uchar>(argb >> 8);
            *out++ = static_cast<uchar>(argb);
            *out++ = static_cast<uchar>(argb >> 24);
        }
    return std::make_unique<TOwnedRGBImage>(std::move(bytes), width, height);
}

std::unique_ptr<Fl_RGB_Image> ToolkitImage(const TPixmap& pixmap)
{
    return ToolkitImage(pixmap, 0, 0, pixmap.Width(), pixmap.Height());
}
