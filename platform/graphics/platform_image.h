#pragma once
// An image as the 2D drawing layer holds it: equal-sized frames, each a CPU pixmap, with a
// handle (the point drawn at the position given) and the flags it was made with. GPU
// textures are made from the frames only when a GL device first draws them, so images
// loaded by a process that never draws (a dedicated server) cost no GPU at all.
#include "platform/graphics/pixmap.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Image flags: masked (pixels of the mask colour become transparent) and filtered (linear
// sampling when scaled); other bits are kept but change nothing.
constexpr int MASKEDIMAGE = 1;
constexpr int FILTEREDIMAGE = 2;

// A texture that a drawing device made for one frame; the device that made it frees it.
class TGpuTexture {
public:
    virtual ~TGpuTexture() = default;
};

class TPlatformImage : public TObject {
public:
    // frames blank frames of width x height.
    static std::shared_ptr<TPlatformImage> Create(int width, int height, int frames, int flags);
    // One frame holding the pixmap (shared, not copied); the mask is applied when flagged.
    static std::shared_ptr<TPlatformImage> FromPixmap(std::shared_ptr<TPixmap> pixmap, int flags, uint32_t maskRgb);
    // Reads a PNG; null when it cannot be read.
    static std::shared_ptr<TPlatformImage> Load(const std::string& url, int flags, uint32_t maskRgb);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Flags() const { return flags_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    // The frame's pixmap, null for an index out of range.
    std::shared_ptr<TPixmap> Frame(int index) const;
    // Replaces a frame's pixels; its texture is remade on the next draw.
    void SetFrame(int index, std::shared_ptr<TPixmap> pixmap);

    float HandleX = 0;
    float HandleY = 0;

    // Device-owned texture of a frame (null until a GL device draws it) and whether the frame
    // changed since the texture was made.
    std::shared_ptr<TGpuTexture>& Texture(int index) { return textures_.at(index); }
    bool TextureStale(int index) const { return stale_.at(index) != 0; }
    void MarkTextureFresh(int index) { stale_.at(index) = 0; }

private:
    int width_ = 0;
    int height_ = 0;
    int flags_ = 0;
    std::vector<std::shared_ptr<TPixmap>> frames_;
    std::vector<std::shared_ptr<TGpuTexture>> textures_;
    std::vector<uint8_t> stale_;
};

// The flags that loaders and creators use when a caller passes -1; the virtual-resolution
// set-up sets them.
int DefaultImageFlags();
void SetDefaultImageFlags(int flags);
