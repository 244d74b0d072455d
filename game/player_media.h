#pragma once
// The pictures and sounds every player shares, loaded by the first player of the process (or
// by the engine's media step): four avatars (head, legs, gibs), blood, splat, the flashlight,
// the speech bubble, the spawn effect and the die, spawn and hurt sounds. A file that cannot
// be read leaves its entry empty and the player draws or plays nothing for it.
#include <array>
#include <memory>

class TAnimation;
class TImage;
class TSound;

struct TPlayerMedia {
    static constexpr int AVATAR_COUNT = 4;
    std::array<std::shared_ptr<TImage>, AVATAR_COUNT> Heads, Legs, Gibs;
    std::shared_ptr<TImage> Blood, Splat, Flashlight;
    std::shared_ptr<TImage> BubbleBorders, BubbleArrow;
    std::shared_ptr<TImage> SpawnBottom, SpawnTop;
    std::shared_ptr<TAnimation> SpawnBegin;  // the spawn effect's "begin"
    std::shared_ptr<TSound> DieSound, SpawnSound;
    std::array<std::shared_ptr<TSound>, 3> HurtSounds;
};

// Loads the media the first time; the same set afterwards.
const TPlayerMedia& LoadPlayerMedia();
// Puts a set in place of the loaded one (tests that draw with the shipped pictures).
void SetPlayerMedia(TPlayerMedia media);
// Reads every file again (the shipped content's check).
TPlayerMedia ReadPlayerMedia();
