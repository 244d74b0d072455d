/*
 * Writes and reads two strings in a fixed order, image path then animation name, so the writer and
 * the reader have to change together. The name is looked up in the image the entity holds after
 * the path was handled, which is why the path comes first.
 */
#include "world/objects/animated_image_record.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "world/entity.h"
#include "world/map_format.h"

void WriteAnimatedImage(TStream& stream, const TEntity& entity, const TAnimation* animation)
{
    WriteMapString(stream, entity.Image ? entity.Image->URL : "");
    WriteMapString(stream, animation ? animation->Name : "");
}

std::shared_ptr<TAnimation> ReadAnimatedImage(TStream& stream, TEntity& entity)
{
    // An image INI or a plain picture cut as one frame; an empty path keeps the default.
    const std::string path = ReadMapPath(stream);
    if (!path.empty()) entity.Image = LoadImage(path, -1);
    const std::string name = ReadMapString(stream);
    // The name is read from the stream before this exit, so the stream stands at the next field
    // even when no animation can be found.
    if (!entity.Image || name.empty()) return nullptr;
    return entity.Image->FindAnimation(name);
}

bool DefaultAnimationNotRunning(const TEntity& entity, const TAnimation* defaultAnimation)
{
    // An entity with no animation at all counts as not running the default, even when there is no
    // default. With an animation but no default the answer is false, so that animation is left
    // alone.
    return !entity.Animation || (defaultAnimation && entity.Animation->Name != defaultAnimation->Name);
}
