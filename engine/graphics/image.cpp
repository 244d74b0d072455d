/*
 * Cuts pictures into frames and draws them, putting an animation's current frame in place of the
 * frame it starts at. Load takes the whole picture from ImageCache or from disk, then
 * RecalculateFrames cuts it into _image and SyncAnimationList rebuilds the lookup by start frame.
 * The drawing methods pass their index through DrawnFrame, which answers -1 when there is nothing
 * to draw. The free functions at the end wrap these methods for callers.
 */
#include "engine/graphics/image.h"

#include "engine/core/engine_services.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/log.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

// The key joins path, frame size, gaps and flags, so one file loaded with two frame sizes has two
// entries, though both hold the uncut picture.
std::map<std::string, std::shared_ptr<TPlatformImage>> ImageCache;

// -1 marks a layer slot without a frame. SetMultiLayerFrames fills the slots that an image
// description names.
TImage::TImage() { std::fill(std::begin(_multiLayerFrameList), std::end(_multiLayerFrameList), -1); }

void TImage::AddAnimation(std::shared_ptr<TAnimation> animation)
{
    if (!animation) return;
    _animationList.push_back(std::move(animation));
    // _animationFrames is derived from the list, so it must be rebuilt after a change to the list
    // or to a StartFrame.
    SyncAnimationList();
}

void TImage::RemoveAnimation(const std::shared_ptr<TAnimation>& animation)
{
    // Compares pointers and not names, and takes out repeated entries of the same animation too.
    // An unknown animation leaves the list as it was.
    _animationList.erase(std::remove(_animationList.begin(), _animationList.end(), animation), _animationList.end());
    SyncAnimationList();
}

std::shared_ptr<TAnimation> TImage::FindAnimation(const std::string& name) const
{
    for (const auto& animation : _animationList)
        if (EqualsIgnoreCase(animation->Name, name)) return animation;
    return nullptr;
}

void TImage::SyncAnimationList()
{
    // One slot per frame, empty where no animation starts. If two animations share a start frame,
    // the later one in the list wins; a start outside the image gets no slot.
    _animationFrames.assign(std::max(0, FrameCount), nullptr);
    for (const auto& animation : _animationList)
        if (animation->StartFrame >= 0 && animation->StartFrame < FrameCount) _animationFrames[animation->StartFrame] = animation;
}

int TImage::DrawnFrame(int frame) const
{
    // The index is tested twice: here against this image, and at the end against the picture's own
    // frames, since an animation may have replaced it. With an animation starting at 4 and now at
    // 6, asking for 4 draws 6, while asking for 5 still draws 5 unless another animation starts
    // there.
    if (frame < 0 || frame >= FrameCount || !_image) return -1;
    if (_useAnimationList == 1 && frame < static_cast<int>(_animationFrames.size()) && _animationFrames[frame])
        frame = _animationFrames[frame]->Frame;
    // An animation may name frames the picture does not have; those draw nothing.
    return frame >= 0 && frame < _image->FrameCount() ? frame : -1;
}

void TImage::Draw(float x, float y, int frame)
{
    int drawn = DrawnFrame(frame);
    if (drawn >= 0) CurrentGraphics().DrawImage(*_image, x, y, drawn);
}

void TImage::DrawRect(float x, float y, float width, float height, int frame)
{
    int drawn = DrawnFrame(frame);
    if (drawn >= 0) CurrentGraphics().DrawImageRect(*_image, x, y, width, height, drawn);
}

void TImage::DrawPart(float x, float y, float sourceX, float sourceY, float width, float height, int frame)
{
    int drawn = DrawnFrame(frame);
    if (drawn >= 0) DrawZanth2DImagePart(*_image, x, y, sourceX, sourceY, width, height, drawn);
}

namespace {

// The first copy's position: the one at or left of (above) start that lines up with the
// image position on a grid of the frame size.
int TileStart(int viewStart, int size, double imagePos)
{
    // For a view at 0, size 32 and image position 10, begin is -31 and distance 41, so the result
    // is -31 + 9 = -22, one tile left of 10. The size must be positive, as it is a divisor.
    int begin = viewStart - size + 1;
    int distance = static_cast<int>(std::floor(imagePos)) - begin;
    // In C++ the remainder of a negative number is not positive, so positions before begin are
    // counted from the other side: position -40 gives distance -9 and -31 + 32 - 9 = -8.
    return distance >= 0 ? begin + distance % size : begin + size - (-distance) % size;
}

}  // namespace

void TImage::Tile(float x, float y, int frame)
{
    int drawn = DrawnFrame(frame);
    if (drawn < 0) return;
    TGraphicsDevice& device = CurrentGraphics();
    // Rotation and scale stay at these values after the call, whereas the origin and the handle
    // are put back at the end.
    device.SetRotation(0);
    device.SetScale(1, 1);
    int w = _image->Width(), h = _image->Height();
    if (w <= 0 || h <= 0) return;
    int vx, vy, vw, vh;
    GetViewport(vx, vy, vw, vh);
    float ox = device.State().OriginX, oy = device.State().OriginY;
    // The screen position splits into a whole part for the grid and a fraction added to each copy.
    // At 10.25 the grid lines up with 10 and the copies are drawn 0.25 further, which keeps slow
    // scrolling smooth.
    double ax = x + ox - _image->HandleX, ay = y + oy - _image->HandleY;
    float fx = static_cast<float>(ax - std::floor(ax)), fy = static_cast<float>(ay - std::floor(ay));
    int startX = TileStart(vx, w, ax), startY = TileStart(vy, h, ay);

    // Copies are placed in screen space: no origin, no handle.
    float handleX = _image->HandleX, handleY = _image->HandleY;
    device.SetOrigin(0, 0);
    // _image can be the cached picture shared with other images, so its handle must be restored
    // before leaving.
    _image->HandleX = _image->HandleY = 0;
    // Starting one copy early and running two sizes past the far edge covers the viewport even
    // when the start lies just inside it.
    for (int ty = startY - h; ty < vy + vh + 2 * h; ty += h)
        for (int tx = startX - w; tx < vx + vw + 2 * w; tx += w) device.DrawImage(*_image, tx + fx, ty + fy, drawn);
    _image->HandleX = handleX, _image->HandleY = handleY;
    device.SetOrigin(ox, oy);
}

namespace {

// Frames a picture may be cut into, and pixels all its frames may hold together: far more
// than any sheet of tiles or glyphs needs, and few enough that one-pixel frames, or large
// frames overlapping through negative gaps, cannot claim gigabytes.
constexpr int64_t kMaxFrames = 65536;
constexpr int64_t kMaxFramePixels = int64_t{1} << 26;

// Columns or rows of frames along one side; frame size and gap come from image files, so the
// step is summed without overflow, and a gap that swallows the frame gives none.
int64_t FramesAlong(int pictureSide, int frameSide, int gap)
{
    // A side of 100 with frames of 32 and a gap of 2 has a step of 34 and yields 2 frames. The gap
    // behind the last frame counts as well, and GetFrameByPosition divides the same way, so change
    // both together.
    const int64_t step = int64_t{frameSide} + gap;
    return step > 0 ? pictureSide / step : 0;
}

}  // namespace

void TImage::RecalculateFrames()
{
    // Has to be called again after a change to the frame size, gaps or flags. Without a picture it
    // leaves everything as it is.
    if (!picture_) return;
    auto whole = picture_->Frame(0);
    int pictureWidth = picture_->Width(), pictureHeight = picture_->Height();
    if (Width > 0 && Height > 0 && whole) {
        // A frame larger than its picture holds nothing of it.
        const bool fits = Width <= pictureWidth && Height <= pictureHeight;
        const int64_t columns = fits ? FramesAlong(pictureWidth, Width, HSpace) : 0;
        const int64_t rows = fits ? FramesAlong(pictureHeight, Height, VSpace) : 0;
        const int64_t frames = columns * rows;
        // The limit on frames is tested first, so the pixel product starts from at most 65536
        // frames. Frames of 64x64 hold 4096 pixels each, so 16384 of them just reach the pixel
        // limit and are still accepted.
        const bool tooMany = frames > kMaxFrames || frames * Width * Height > kMaxFramePixels;
        if (tooMany) {
            Log("Image \"" + URL + "\" would be cut into " + std::to_string(frames) + " frames of " +
                    std::to_string(Width) + "x" + std::to_string(Height) + ", more than an image may hold; it gets none.",
                1);
        }
        // With no frames DrawnFrame answers -1 for whatever index it gets, so a refused image
        // stays usable and simply draws nothing.
        FrameCount = tooMany ? 0 : static_cast<int>(frames);
        _image = TPlatformImage::Create(Width, Height, FrameCount, Flags);
        const int64_t stepX = int64_t{Width} + HSpace, stepY = int64_t{Height} + VSpace;
        // Every frame cut starts inside the picture, so its position fits an int.
        for (int i = 0; i < FrameCount; ++i) {
            CallService(EngineServices().Network.ServiceDuringLongStep);
            // Frames are numbered row by row. With 4 columns of 32x32 frames and gaps of 2, frame
            // 6 is column 2 of row 1 and is cut at (68, 34). The loop runs only if there are
            // frames, so columns is not 0 here.
            _image->SetFrame(i, whole->Window(static_cast<int>((i % columns) * stepX), static_cast<int>((i / columns) * stepY),
                                              Width, Height));
        }
        FullWidth = pictureWidth;
        FullHeight = pictureHeight;
    } else {
        // A frame size of 0 means the picture is used whole. _image is then the cached object
        // itself and not a copy, which SetHandle has to allow for.
        Width = FullWidth = pictureWidth;
        Height = FullHeight = pictureHeight;
        FrameCount = 1;
        _image = picture_;
    }
    // The frame count may have changed, and the lookup must have one slot per frame.
    SyncAnimationList();
}

void TImage::SetHandle(float x, float y)
{
    // Needs a loaded picture. RecalculateFrames replaces _image, so a handle has to be set again
    // after it.
    if (!_image) return;
    if (_image == picture_) _image = std::make_shared<TPlatformImage>(*picture_);
    _image->HandleX = x;
    _image->HandleY = y;
}

int TImage::GetFrameByPosition(int x, int y) const
{
    const int64_t stepX = int64_t{Width} + HSpace, stepY = int64_t{Height} + VSpace;
    // The position is measured on the whole picture. With frames of 32 and gaps of 2, x = 33 lies
    // in a gap and gives -1. Where negative gaps make frames overlap, the lowest index wins.
    if (stepX <= 0 || stepY <= 0) return -1;
    const int64_t columns = FullWidth / stepX;
    if (columns <= 0) return -1;
    for (int i = 0; i < FrameCount; ++i) {
        const int64_t left = (i % columns) * stepX, top = (i / columns) * stepY;
        // Touching edges do not count as overlapping.
        if (x + int64_t{1} > left && x < left + Width && y + int64_t{1} > top && y < top + Height) return i;
    }
    return -1;
}

std::shared_ptr<TImage> TImage::Load(const std::string& path, int frameWidth, int frameHeight, int hSpace, int vSpace,
                                     int flags)
{
    CallService(EngineServices().Network.ServiceDuringLongStep);
    TGraphicsDevice& device = CurrentGraphics();
    // The mask colour must be set before the picture is read, because it is passed to the loader
    // below.
    device.SetMaskColor(255, 0, 255);
    std::string key = path + "_" + std::to_string(frameWidth) + "_" + std::to_string(frameHeight) + "_" +
                      std::to_string(hSpace) + "_" + std::to_string(vSpace) + "_" + std::to_string(flags);
    // The key is already built, so loads with -1 and with 1 are cached apart although both use
    // flags 1.
    if (flags == -1) flags = 1;
    auto cached = ImageCache.find(key);
    std::shared_ptr<TPlatformImage> picture;
    if (cached != ImageCache.end()) {
        picture = cached->second;
    } else {
        picture = TPlatformImage::Load(path, flags, device.State().MaskColor);
        if (!picture) {
            // A failure is not cached, so the next call tries the file again.
            Log("Failed to load image \"" + path + "\"", 1);
            return nullptr;
        }
        ImageCache[key] = picture;
    }
    int64_t start = MilliSecs();
    auto image = std::make_shared<TImage>();
    image->picture_ = picture;
    image->Width = frameWidth;
    image->Height = frameHeight;
    image->HSpace = hSpace;
    image->VSpace = vSpace;
    image->Flags = flags;
    image->URL = path;
    image->RecalculateFrames();
    Log("Loaded driver image (frame size: " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) +
            ", frame spacing: " + std::to_string(hSpace) + "x" + std::to_string(vSpace) + ") in " +
            std::to_string(MilliSecs() - start) + "ms from: " + path,
        3);
    return image;
}

std::shared_ptr<TImage> LoadImage(const std::string& path, int flags)
{
    if (EqualsIgnoreCase(ExtractExt(path), "ini")) return LoadINIImage(path);
    return TImage::Load(path, 0, 0, 0, 0, flags);
}

std::shared_ptr<TImage> LoadAnimImage(const std::string& path, int frameWidth, int frameHeight, int hSpace, int vSpace,
                                      int flags)
{
    // For a description the frame size, gaps and flags given here are ignored; the INI file
    // supplies its own.
    if (EqualsIgnoreCase(ExtractExt(path), "ini")) return LoadINIImage(path);
    return TImage::Load(path, frameWidth, frameHeight, hSpace, vSpace, flags);
}

std::shared_ptr<TImage> LoadINIImage(const std::string& path) { return TImage::LoadFromINI(path, 0); }

int ImageWidth(const TImage& image) { return image.Width; }
int ImageHeight(const TImage& image) { return image.Height; }
int ImageFrameCount(const TImage& image) { return image.FrameCount; }
// The list is a copy but its animations are shared: adding to it leaves the image alone, while
// changing an animation in it changes the image's.
std::vector<std::shared_ptr<TAnimation>> ImageAnimations(const TImage& image) { return image._animationList; }
void MidHandleImage(TImage& image)
{
    // Uses the size of one frame, not of the whole picture: a frame 33 wide gets its handle at 16.
    image.SetHandle(static_cast<float>(image.Width / 2), static_cast<float>(image.Height / 2));
}
void SetImageHandle(TImage& image, float x, float y) { image.SetHandle(x, y); }
void DrawImage(TImage& image, float x, float y, int frame) { image.Draw(x, y, frame); }
void TileImage(TImage& image, float x, float y, int frame) { image.Tile(x, y, frame); }
void DrawImagePart(TImage& image, float x, float y, float sourceX, float sourceY, float width, float height, int frame)
{
    image.DrawPart(x, y, sourceX, sourceY, width, height, frame);
}
void DrawImageRect(TImage& image, float x, float y, float width, float height, int frame)
{
    image.DrawRect(x, y, width, height, frame);
}
