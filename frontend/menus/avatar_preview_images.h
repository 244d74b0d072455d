#pragma once
// The pictures of the player's four avatars that the loadout preview draws. They are the
// player's class-wide head and legs images; until the player class keeps them, this loads
// them by their paths, once per process.
#include "engine/graphics/image.h"

struct TAvatarPreviewImages {
    Ref<TImage> Head;
    Ref<TImage> Legs;
};

// Avatar index 0-3 (avatar numbers 1-4); empty images for any other index or a missing file.
TAvatarPreviewImages AvatarPreviewImages(int avatarIndex);
