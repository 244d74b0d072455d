/*
 * Keeps one picture and one sound per path in maps that last until the program ends, and sizes and
 * draws entities by their images. The path is the key exactly as written, so two spellings of one
 * file are loaded twice.
 */
#include "game/objects/object_media.h"

#include "engine/graphics/image.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/sound/sound.h"
#include "platform/graphics/graphics_device.h"
#include "world/entity.h"

#include <map>

std::shared_ptr<TImage> SharedObjectImage(const std::string& path)
{
    static std::map<std::string, std::shared_ptr<TImage>> images;
    const auto found = images.find(path);
    if (found != images.end()) return found->second;
    auto image = LoadINIImage(path);
    // A stored null would be returned by the search above on every later call, so the file would
    // never be tried again.
    if (image) images[path] = image;
    return image;
}

std::shared_ptr<TSound> SharedObjectSound(const std::string& path)
{
    static std::map<std::string, std::shared_ptr<TSound>> sounds;
    const auto found = sounds.find(path);
    if (found != sounds.end()) return found->second;
    auto sound = LoadSound(path, 0);
    if (sound) sounds[path] = sound;
    return sound;
}

void SizeCollisionToImage(TEntity& entity)
{
    // Without an image the box keeps the size it already had.
    if (!entity.Image) return;
    entity.CollisionBoxWidth = entity.Image->Width;
    entity.CollisionBoxHeight = entity.Image->Height;
}

void DrawObjectFrame(const TEntity& entity)
{
    if (!entity.Image) return;
    TGraphicsDevice& device = CurrentGraphics();
    entity.ApplyDrawState();
    // White is set after ApplyDrawState, so a colour left by that call cannot tint the picture.
    device.SetColor(255, 255, 255);
    SetBlend(entity.BlendMode);
    DrawImage(*entity.Image, entity.X, entity.Y, entity.Frame);
    device.SetScale(1, 1);
    device.SetRotation(0);
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    SetBlend(ALPHABLEND);
}
