#pragma once
// The game's image resource: a picture cut into equal frames, with named animations, a
// depth bias and the frames shown on neighbouring map layers. A frame that starts an
// animation is drawn as that animation's current frame.
#include "engine/graphics/animation.h"
#include "platform/graphics/platform_image.h"
#include "platform/object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int MULTILAYER_FRAME_BASE = 4;

class TImage : public TObject {
public:
    TImage();

    void AddAnimation(std::shared_ptr<TAnimation> animation);
    void RemoveAnimation(const std::shared_ptr<TAnimation>& animation);
    std::shared_ptr<TAnimation> FindAnimation(const std::string& name) const;
    void Draw(float x, float y, int frame);
    void DrawRect(float x, float y, float width, float height, int frame);
    void DrawPart(float x, float y, float sourceX, float sourceY, float width, float height, int frame);
    void Tile(float x, float y, int frame);
    void RecalculateFrames();
    int GetFrameByPosition(int x, int y) const;
    void SyncAnimationList();
    // The point of a frame placed at the drawing position. It belongs to this image: one that
    // still draws the cached picture itself gets its own copy first (the pixels stay shared).
    void SetHandle(float x, float y);

    // A picture file cut into frames; null (and an error line) when it cannot be read.
    static std::shared_ptr<TImage> Load(const std::string& path, int frameWidth, int frameHeight, int hSpace,
                                        int vSpace, int flags);
    // An image INI; full 1 takes the whole picture as one frame without animations.
    static std::shared_ptr<TImage> LoadFromINI(const std::string& path, int full);

    int _useAnimationList = 1;
    std::shared_ptr<TPlatformImage> _image;
    int Width = 0, Height = 0;
    int FullWidth = 0, FullHeight = 0;
    int HSpace = 0, VSpace = 0;
    int FrameCount = 0;
    int Flags = 0;
    int DepthBias = 0;
    std::string URL;
    std::vector<std::shared_ptr<TAnimation>> _animationList;
    std::vector<std::shared_ptr<TAnimation>> _animationFrames;
    int _multiLayerFrameList[9];
    int UseMultiLayer = 0;

private:
    // The platform frame to draw for a frame index, or -1 when nothing is to be drawn.
    int DrawnFrame(int frame) const;
    // The whole picture the frames are cut from (shared with the image cache).
    std::shared_ptr<TPlatformImage> picture_;
};

// Whole pictures by load key, shared by every image cut from them; never cleared.
extern std::map<std::string, std::shared_ptr<TPlatformImage>> ImageCache;

std::shared_ptr<TImage> LoadImage(const std::string& path, int flags);
std::shared_ptr<TImage> LoadAnimImage(const std::string& path, int frameWidth, int frameHeight, int hSpace, int vSpace,
                                      int flags);
std::shared_ptr<TImage> LoadINIImage(const std::string& path);
int ImageWidth(const TImage& image);
int ImageHeight(const TImage& image);
int ImageFrameCount(const TImage& image);
std::vector<std::shared_ptr<TAnimation>> ImageAnimations(const TImage& image);
// The handle at the frame's centre (halves rounded down), or at (x, y).
void MidHandleImage(TImage& image);
void SetImageHandle(TImage& image, float x, float y);
void DrawImage(TImage& image, float x, float y, int frame);
void TileImage(TImage& image, float x, float y, int frame);
void DrawImagePart(TImage& image, float x, float y, float sourceX, float sourceY, float width, float height, int frame);
void DrawImageRect(TImage& image, float x, float y, float width, float height, int frame);
