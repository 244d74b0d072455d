/*
 * Keeps a path-to-image map for the life of the program, so callers passing the same path share
 * one image object and see each other's changes to it.
 */
#include "world/objects/class_image.h"

#include "engine/graphics/image.h"

#include <map>

std::shared_ptr<TImage> ClassImage(const std::string& path)
{
    static std::map<std::string, std::shared_ptr<TImage>> loaded;
    auto found = loaded.find(path);
    if (found != loaded.end()) return found->second;
    auto image = LoadINIImage(path);
    loaded[path] = image;
    return image;
}
