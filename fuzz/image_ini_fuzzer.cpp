// Image INI files as mods ship them: the picture they name (from the packed game data), cut
// into frames with animations and multilayer frames, then drawn as the game draws them.
#include "engine/graphics/image.h"
#include "engine/graphics/image_config.h"
#include "fuzz_support.h"

#include <algorithm>

namespace {

void DrawEveryWay(TImage& image)
{
    const int frames = std::min(image.FrameCount, 64);
    for (int frame = -1; frame <= frames; ++frame) {
        image.Draw(0, 0, frame);
        image.DrawPart(0, 0, 1, 1, 4, 4, frame);
    }
    for (int frame : image._multiLayerFrameList) image.Draw(0, 0, frame);
    for (const auto& animation : image._animationList) image.Draw(0, 0, animation->StartFrame);
    image.GetFrameByPosition(image.Width / 2, image.Height / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    MountGameData();
    EnterScratchFolder();
    const std::string url = ServeBytes("fuzz.ini", data, size);

    for (int full = 0; full <= 1; ++full) {
        ImageConfigCache.clear();
        ImageCache.clear();
        if (auto image = TImage::LoadFromINI(url, full)) DrawEveryWay(*image);
    }
    ImageConfigCache.clear();
    ImageCache.clear();
    return 0;
}
