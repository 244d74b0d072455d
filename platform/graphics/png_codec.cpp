// PNG through libpng's simplified API: it reads every colour type and bit depth into the
// one layout pixmaps use, which on a little-endian machine is byte order B, G, R, A.
#include "platform/graphics/pixmap.h"
#include "platform/stream.h"

#include <png.h>

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixmap words are stored as BGRA bytes");

namespace {

// Pictures beyond this many pixels are refused before any memory is claimed for them.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

}  // namespace

std::shared_ptr<TPixmap> DecodePNG(const uint8_t* data, std::size_t size)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
    if (static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    auto pixmap = TPixmap::Create(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, pixmap->Words(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return pixmap;
}

std::vector<uint8_t> EncodePNG(const TPixmap& pixmap)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixmap.Width());
    image.height = static_cast<png_uint_32>(pixmap.Height());
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixmap.Words(), 0, nullptr)) return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixmap.Words(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

std::shared_ptr<TPixmap> LoadPixmap(const std::string& url)
{
    std::vector<uint8_t> bytes;
    if (!LoadBytes(url, bytes) || bytes.empty()) return nullptr;
    return DecodePNG(bytes.data(), bytes.size());
}

bool SavePixmapPNG(const TPixmap& pixmap, const std::string& url)
{
    std::vector<uint8_t> bytes = EncodePNG(pixmap);
    return !bytes.empty() && SaveBytes(url, bytes.data(), bytes.size());
}
