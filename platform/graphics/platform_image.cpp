/*
 * Builds images as lists of pixmap frames with two parallel lists beside them: a texture slot and
 * a stale mark for each frame. Create makes blank frames, while FromPixmap asks it for none and
 * adds its pixmap as the single frame; Load goes through FromPixmap. One index addresses all three
 * lists, so their lengths must stay equal.
 */
#include "platform/graphics/platform_image.h"

#include <algorithm>

namespace {

int defaultImageFlags = FILTEREDIMAGE;

}  // namespace

int DefaultImageFlags() { return defaultImageFlags; }
void SetDefaultImageFlags(int flags) { defaultImageFlags = flags; }

std::shared_ptr<TPlatformImage> TPlatformImage::Create(int width, int height, int frames, int flags)
{
    auto image = std::make_shared<TPlatformImage>();
    image->width_ = std::max(0, width);
    image->height_ = std::max(0, height);
    image->flags_ = flags;
    frames = std::max(0, frames);
    for (int i = 0; i < frames; ++i) image->frames_.push_back(TPixmap::Create(width, height));
    image->textures_.resize(frames);
    image->stale_.assign(frames, 1);
    return image;
}

std::shared_ptr<TPlatformImage> TPlatformImage::FromPixmap(std::shared_ptr<TPixmap> pixmap, int flags, uint32_t maskRgb)
{
    if (!pixmap) return nullptr;
    auto image = Create(pixmap->Width(), pixmap->Height(), 0, flags);
    if (flags & MASKEDIMAGE) {
        // The mask is applied to a copy because the caller may still hold the pixmap; without the
        // flag that same object becomes the frame.
        pixmap = pixmap->Copy();
        pixmap->ApplyMask(maskRgb);
    }
    image->frames_.push_back(std::move(pixmap));
    image->textures_.resize(1);
    image->stale_.assign(1, 1);
    return image;
}

std::shared_ptr<TPlatformImage> TPlatformImage::Load(const std::string& url, int flags, uint32_t maskRgb)
{
    return FromPixmap(LoadPixmap(url), flags, maskRgb);
}

std::shared_ptr<TPixmap> TPlatformImage::Frame(int index) const
{
    if (index < 0 || index >= FrameCount()) return nullptr;
    return frames_[index];
}

void TPlatformImage::SetFrame(int index, std::shared_ptr<TPixmap> pixmap)
{
    if (index < 0 || index >= FrameCount() || !pixmap) return;
    frames_[index] = std::move(pixmap);
    stale_[index] = 1;
}
