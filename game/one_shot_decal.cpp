/*
 * Builds a decal that starts the named animation, removes itself when that ends, and can be tinted
 * by the caller through the returned pointer.
 */
#include "game/one_shot_decal.h"

#include "engine/graphics/image.h"
#include "platform/random.h"
#include "world/objects/decal.h"

std::shared_ptr<TDecal> OneShotDecal(const std::shared_ptr<TImage>& image, const std::string& animation, float x,
                                     float y, int layer)
{
    if (!image) return nullptr;
    auto decal = NewEntity<TDecal>();
    decal->Image = image;
    decal->X = x;
    decal->Y = y;
    decal->LayerIndex = layer;
    decal->_defaultAnimation = image->FindAnimation(animation);
    decal->_destroyOnAnimationEnd = 1;
    return decal;
}

void RandomGreyTint(TDecal& decal)
{
    // A roll of 0 leaves full white at 255, and a roll of 55 gives 200. Equal channels darken the
    // image without shifting its hue.
    const int grey = 255 - Rand(0, 128);
    decal.Red = decal.Green = decal.Blue = grey;
}
