#include "engine/movie/movie_frame_encoder.h"

#include "engine/graphics/pixmap_compare.h"
#include "platform/clock.h"

#include <algorithm>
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

void TMovieFrameEncoder::Add(int index, std::shared_ptr<TPixmap> pixmap)
{
    std::cout << "\nFrame:" << index << std::endl;
    highest_ = std::max(highest_, index);

    // A delta only fits a frame of the size it was made from.
    std::shared_ptr<TBank> delta;
    if (previous_ && previous_->Width() == pixmap->Width() && previous_->Height() == pixmap->Height()) {
        const int64_t start = MilliSecs();
        delta = CalculatePixmapDelta(*previous_, *pixmap);
        std::cout << " - Generating:" << MilliSecs() - start << std::endl;
        if (!delta) {
            std::cout << " - Skipped" << std::endl;
            return;
        }
    }
    const int64_t start = MilliSecs();
    const TBank png(EncodePNG(*pixmap));
    std::cout << " - Saving:" << MilliSecs() - start << std::endl;
    if (!delta || png.Size() < delta->Size())
        Store(MovieFramePath(index, "png"), png, index, " - Image:");
    else
        Store(MovieFramePath(index, "delta"), *delta, index, " - Delta:");
    previous_ = std::move(pixmap);
}
