#include "engine/movie/movie_frame_encoder.h"

#include "engine/graphics/pixmap_compare.h"
#include <algorithm>
#include <chrono>
#include <iostream>

std::string MovieFramePath(int index, const char* extension)
{
    return "frames\\" + std::to_string(index) + "." + extension;
}

void TMovieFrameEncoder::Store(const std::string& path, const TBank& bytes, int index, const char* kind)
{
    if (!archive_.Add(path, bytes)) return;
    std::cout << kind << index << " -> " << bytes.Size() / 1024 << "kb" << std::endl;
}

namespace {

// Progress timings for the console; read off the steady clock, as the packing thread must not
// touch the game's replaceable one.
int64_t MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void TMovieFrameEncoder::Add(int index, std::shared_ptr<TPixmap> pixmap)
{
    std::cout << "\nFrame:" << index << std::endl;
    highest_ = std::max(highest_, index);

    // A delta only fits a frame of the size it was made from.
    std::shared_ptr<TBank> delta;
    if (previous_ && previous_->Width() == pixmap->Width() && previous_->Height() == pixmap->Height()) {
        const auto start = std::chrono::steady_clock::now();
        delta = CalculatePixmapDelta(*previous_, *pixmap);
        std::cout << " - Generating:" << MillisecondsSince(start) << std::endl;
        if (!delta) {
            std::cout << " - Skipped" << std::endl;
            return;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const TBank png(EncodePNG(*pixmap));
    std::cout << " - Saving:" << MillisecondsSince(start) << std::endl;
    if (!delta || png.Size() < delta->Size())
        Store(MovieFramePath(index, "png"), png, index, " - Image:");
    else
        Store(MovieFramePath(index, "delta"), *delta, index, " - Delta:");
    previous_ = std::move(pixmap);
}
