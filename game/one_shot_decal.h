#pragma once
// A decal that plays one animation of its image once and then disposes itself: gore, flames,
// puffs and the hole a risen zombie leaves.
#include <memory>
#include <string>

class TAnimation;
class TDecal;
class TImage;

// Null without an image. The animation is looked up by name on the image.
std::shared_ptr<TDecal> OneShotDecal(const std::shared_ptr<TImage>& image, const std::string& animation, float x,
                                     float y, int layer);
// Grey 255 - Rand(0, 128) on all three channels, as blood and flames are tinted.
void RandomGreyTint(TDecal& decal);
