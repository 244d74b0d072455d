/*
 * Reads the pictures and sounds that players share and keeps one set of them for the whole
 * process. The first call of LoadPlayerMedia reads the files and later calls return a reference to
 * the same set. SetPlayerMedia fills that set directly, so calling it first means that no file is
 * read. ReadPlayerMedia does the reading without touching the kept set.
 */
#include "game/player_media.h"

#include "engine/graphics/image.h"
#include "engine/sound/sound.h"

#include <string>

namespace {

const std::string AVATAR_FOLDER = "pak::Bin\\Graphics\\Objects\\Avatars\\";
const std::string AVATAR_SOUND_FOLDER = "pak::Bin\\Audio\\SFX\\Objects\\Avatars\\";
const std::string BUBBLE_FOLDER = "pak::Bin\\Graphics\\HUD\\Message Bubble\\";

}  // namespace

TPlayerMedia ReadPlayerMedia()
{
    TPlayerMedia media;
    for (int avatar = 0; avatar < TPlayerMedia::AVATAR_COUNT; ++avatar) {
        // Folders count from 1 while the arrays count from 0, so Heads[0] comes from folder 1.
        const std::string folder = AVATAR_FOLDER + std::to_string(avatar + 1) + "\\";
        media.Heads[avatar] = LoadINIImage(folder + "head.ini");
        media.Legs[avatar] = LoadINIImage(folder + "legs.ini");
        media.Gibs[avatar] = LoadINIImage(folder + "gibs.ini");
    }
    media.Blood = LoadINIImage(AVATAR_FOLDER + "blood.ini");
    media.Splat = LoadINIImage(AVATAR_FOLDER + "splat.ini");
    if (media.Blood) MidHandleImage(*media.Blood);
    if (media.Splat) MidHandleImage(*media.Splat);
    media.Flashlight = LoadINIImage(AVATAR_FOLDER + "flashlight.ini");
    // The handle sits at half the width and 44 above the lower edge: a picture of 200 by 300 gets
    // 100, 256.
    if (media.Flashlight)
        SetImageHandle(*media.Flashlight, static_cast<float>(media.Flashlight->Width / 2),
                       static_cast<float>(media.Flashlight->Height - 44));
    media.BubbleBorders = LoadAnimImage(BUBBLE_FOLDER + "borders.png", 3, 3, 1, 1, 0);
    media.BubbleArrow = LoadImage(BUBBLE_FOLDER + "arrow.png", 0);
    media.SpawnBottom = LoadINIImage(AVATAR_FOLDER + "spawn_bottom.ini");
    media.SpawnTop = LoadINIImage(AVATAR_FOLDER + "spawn_top.ini");
    if (media.SpawnBottom) media.SpawnBegin = media.SpawnBottom->FindAnimation("begin");
    // The player steps the spawn effect's frames itself; "begin" only gives their pace and count.
    for (const auto& spawn : {media.SpawnBottom, media.SpawnTop})
        if (spawn) spawn->_useAnimationList = 0;
    media.DieSound = LoadSound(AVATAR_SOUND_FOLDER + "die.wav", 0);
    media.SpawnSound = LoadSound(AVATAR_SOUND_FOLDER + "spawn.wav", 0);
    for (std::size_t i = 0; i < media.HurtSounds.size(); ++i)
        media.HurtSounds[i] = LoadSound(AVATAR_SOUND_FOLDER + "hurt_" + std::to_string(i + 1) + ".wav", 0);
    return media;
}

namespace {

struct TLoadedPlayerMedia {
    bool Loaded = false;
    TPlayerMedia Media;
};

TLoadedPlayerMedia& LoadedPlayerMedia()
{
    // Built at the first call, so it does not depend on the order in which globals are
    // initialised.
    static TLoadedPlayerMedia loaded;
    return loaded;
}

}  // namespace

const TPlayerMedia& LoadPlayerMedia()
{
    TLoadedPlayerMedia& loaded = LoadedPlayerMedia();
    if (!loaded.Loaded) {
        loaded.Media = ReadPlayerMedia();
        // Set even when some files gave nothing, so a missing file is not tried again by each
        // caller.
        loaded.Loaded = true;
    }
    return loaded.Media;
}

void SetPlayerMedia(TPlayerMedia media)
{
    LoadedPlayerMedia().Media = std::move(media);
    // Marks the set as loaded; otherwise the next LoadPlayerMedia would overwrite it from the
    // files.
    LoadedPlayerMedia().Loaded = true;
}
