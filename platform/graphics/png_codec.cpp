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

// Reads the header first and the pixels only after the size check; null means the data could not
// be decoded or the picture is too large.
std::shared_ptr<TPixmap> DecodePNG(const uint8_t* data, std::size_t size)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
    // The product is taken in 64 bits because it could wrap in 32: 65536 x 65536 would become 0
    // and pass. A picture of 8192 x 8192 is exactly at the limit and is accepted.
    if (static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    auto pixmap = TPixmap::Create(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 tells libpng that rows follow each other without padding, as the pixmap's
    // words do.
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
    // Without a buffer this call only reports in size how many bytes are needed; the second call
    // does the writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixmap.Words(), 0, nullptr)) return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixmap.Words(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> EncodePNG(const TPixmap& pixmap, int level)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> bytes;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later call ends
    // here, where the write struct is freed and an empty result returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    // libpng delivers its output in pieces; the callback gets the vector back from the io pointer
    // and appends each piece.
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixmap.Width()), static_cast<png_uint_32>(pixmap.Height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // ARGB words lie in memory as B, G, R, A.
    png_set_bgr(png);
    for (int y = 0; y < pixmap.Height(); ++y) {
        // Row y starts y times the width into the words: at width 100, row 3 starts at word 300.
        const uint32_t* row = pixmap.Words() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixmap.Width());
        png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::shared_ptr<TPixmap> LoadPixmap(const std::string& url)
{
    std::vector<uint8_t> bytes;
    if (!LoadBytes(url, bytes) || bytes.empty()) return nullptr;
    return DecodePNG(bytes.data(), bytes.size());
}

bool SavePixmapPNG(const TPixmap& pixmap, const std::string& url, int level)
{
    // A negative level selects the encoder that leaves compression to libpng. Both encoders signal
    // failure with an empty vector, in which case nothing is saved.
    std::vector<uint8_t> bytes = level < 0 ? EncodePNG(pixmap) : EncodePNG(pixmap, level);
    return !bytes.empty() && SaveBytes(url, bytes.data(), bytes.size());
}
