/*
 * Builds an image from an INI description. LoadFromINI fills a TImageConfig through a cache,
 * checks the picture path it names, loads and cuts that picture, then applies depth bias,
 * animations and layer frames. The order matters: animations are checked against the frame count,
 * which is known only once the picture is cut. The cache holds descriptions and not images, so
 * each successful load returns a new TImage.
 */
#include "engine/graphics/image_config.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/pak_file_api.h"
#include "engine/text_format.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"

std::map<std::string, std::shared_ptr<TImageConfig>> ImageConfigCache;

void TImageConfig::LoadWithCaching(const std::string& path, int full)
{
    // Full and cut loads have separate entries, so one description may be read once for each.
    std::string key = full == 1 ? path + "_full" : path;
    auto cached = ImageConfigCache.find(key);
    if (cached != ImageConfigCache.end()) {
        const TImageConfig& from = *cached->second;
        // The members are copied one by one. A member added to TImageConfig must be added here
        // too, or it would be filled on the first load of a path and keep its default on later
        // ones.
        Image_URL = from.Image_URL;
        Image_FrameWidth = from.Image_FrameWidth;
        Image_FrameHeight = from.Image_FrameHeight;
        Image_FrameHSpace = from.Image_FrameHSpace;
        Image_FrameVSpace = from.Image_FrameVSpace;
        Image_Flags = from.Image_Flags;
        Image_DepthBias = from.Image_DepthBias;
        MultiLayerFrames_FrameList = from.MultiLayerFrames_FrameList;
        Animation_AnimationList = from.Animation_AnimationList;
        return;
    }
    Load(path);
    // The object itself becomes the cache entry, so changing it afterwards changes what later
    // loads copy. It must be owned by a shared_ptr for shared_from_this to work. If Load throws,
    // this line is skipped and nothing is cached.
    ImageConfigCache[key] = std::static_pointer_cast<TImageConfig>(shared_from_this());
}

namespace {

// Animations whose start frame the picture lacks are skipped; an end frame outside the
// picture or before the start is pulled into range, so stepping never leaves the frames.
void AddAnimations(TImage& image, const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        std::vector<std::string> parts = SplitString(entry, ',', true);
        // An entry is a name, a start frame, an end frame and two more numbers; with another count
        // of parts it is skipped.
        if (parts.size() != 5) continue;
        int start = TextToInt(parts[1]);
        if (start < 0 || start >= image.FrameCount) continue;
        // In an image of 10 frames, start 4 with end 20 becomes 4 to 9, and start 4 with end 2
        // becomes 4 to 4. The test above guarantees that start is not past the last frame, which
        // std::clamp requires of its bounds.
        int end = std::clamp(TextToInt(parts[2]), start, image.FrameCount - 1);
        image.AddAnimation(TAnimation::Create(parts[0], start, end, TextToInt(parts[3]), TextToInt(parts[4])));
    }
}

void SetMultiLayerFrames(TImage& image, const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        std::vector<std::string> parts = SplitString(entry, ',', true);
        if (parts.size() != 2) continue;
        int offset = TextToInt(parts[0]), frame = TextToInt(parts[1]);
        if (offset < -3 || offset > 3) continue;
        // Offsets -3 to 3 land in slots 1 to 7 of the nine, so -1 goes to slot 3. A repeated
        // offset overwrites the earlier frame.
        image._multiLayerFrameList[offset + MULTILAYER_FRAME_BASE] = frame;
        image.UseMultiLayer = 1;
        Log(" - Image has multilayer frame (offset:" + std::to_string(offset) + " frame:" + std::to_string(frame) + ")", 3);
    }
}

}  // namespace

std::shared_ptr<TImage> TImage::LoadFromINI(const std::string& path, int full)
{
    int64_t start = MilliSecs();
    auto config = std::make_shared<TImageConfig>();
    try {
        config->LoadWithCaching(path, full);
    } catch (const TStreamReadException&) {
        // An unreadable description names no picture: reported as a missing picture below.
    }
    // Tested before FileExists, so a path outside the folders is not even looked up. An empty path
    // passes on to the next test and is reported there as missing.
    if (!config->Image_URL.empty() && !IsConfinedPath(config->Image_URL)) {
        // Image descriptions come with mods: their pictures stay inside the game's folders.
        Log("Refused image outside the game's folders \"" + config->Image_URL + "\" named by \"" + path + "\"", 1);
        return nullptr;
    }
    if (config->Image_URL.empty() || !FileExists(config->Image_URL)) {
        Log("Failed to load image (file does not exist) \"" + path + "\"", 1);
        return nullptr;
    }
    std::shared_ptr<TImage> image =
        full == 1 ? LoadImage(config->Image_URL, -1)
                  : TImage::Load(config->Image_URL, config->Image_FrameWidth, config->Image_FrameHeight,
                                 config->Image_FrameHSpace, config->Image_FrameVSpace, config->Image_Flags);
    if (!image) return nullptr;
    image->DepthBias = config->Image_DepthBias;
    if (full == 0) AddAnimations(*image, config->Animation_AnimationList);
    Log("Loaded image (frame size: " + std::to_string(image->Width) + "x" + std::to_string(image->Height) +
            ", frame spacing: " + std::to_string(image->HSpace) + "x" + std::to_string(image->VSpace) +
            ", animations: " + std::to_string(image->_animationList.size()) + ") in " +
            std::to_string(MilliSecs() - start) + "ms from: " + path,
        3);
    SetMultiLayerFrames(*image, config->MultiLayerFrames_FrameList);
    // TImage::Load has stored the picture's path. Replacing it with the description's path lets an
    // image field written back to INI name the description, with its frames and animations.
    image->URL = path;
    return image;
}
