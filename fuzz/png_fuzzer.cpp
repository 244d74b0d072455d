// PNG pictures as the image loader reads them (masked, as images are by default); a picture
// that decodes encodes and decodes back to the same pixels.
#include "engine/graphics/image.h"
#include "fuzz_support.h"
#include "platform/graphics/pixmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    const std::string url = ServeBytes("fuzz.png", data, size);

    ImageCache.clear();
    if (auto image = LoadImage(url, -1)) FUZZ_CHECK(image->FrameCount == 1);

    if (auto pixmap = LoadPixmap(url)) {
        const std::vector<uint8_t> encoded = EncodePNG(*pixmap);
        auto again = DecodePNG(encoded.data(), encoded.size());
        FUZZ_CHECK(again && again->Pixels() == pixmap->Pixels());
    }
    ImageCache.clear();
    return 0;
}
