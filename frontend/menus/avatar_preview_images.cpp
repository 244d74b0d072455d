/*
 * Loads the head and legs pictures of all avatars on the first call and hands out shared
 * references to them from then on.
 */
#include "frontend/menus/avatar_preview_images.h"

#include <array>
#include <string>

namespace {

constexpr int PREVIEW_AVATAR_COUNT = 4;

Ref<TImage> LoadAvatarImage(int avatarIndex, const std::string& part)
{
    // Folders count from 1, so index 0 reads from folder "1".
    auto image = LoadINIImage("pak::Bin\\Graphics\\Objects\\Avatars\\" + std::to_string(avatarIndex + 1) + "\\" +
                              part + ".ini");
    // Drawn in the frame asked for, not in the image's own animation.
    if (image) image->_useAnimationList = 0;
    return image;
}

}  // namespace

TAvatarPreviewImages AvatarPreviewImages(int avatarIndex)
{
    // Runs on the first call even if its index is out of range. A picture that fails to load stays
    // empty for the rest of the process.
    static const std::array<TAvatarPreviewImages, PREVIEW_AVATAR_COUNT> avatars = [] {
        std::array<TAvatarPreviewImages, PREVIEW_AVATAR_COUNT> loaded;
        for (int i = 0; i < PREVIEW_AVATAR_COUNT; ++i) loaded[i] = {LoadAvatarImage(i, "head"), LoadAvatarImage(i, "legs")};
        return loaded;
    }();
    if (avatarIndex < 0 || avatarIndex >= PREVIEW_AVATAR_COUNT) return {};
    return avatars[static_cast<std::size_t>(avatarIndex)];
}
