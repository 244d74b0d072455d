#pragma once
// Shared set-up of the weapon and item tests: class registration, fixture paths, and a
// stand-in image loader that hands out one cached 16 x 8 image per name, as the image cache
// does, so tests can see whether a definition changes a shared image.
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/image.h"
#include "engine/ini_resource_fields.h"
#include "platform/graphics/platform_image.h"
#include "platform/reflection.h"
#include "world/weapons/weapon_classes.h"

#include <map>
#include <memory>
#include <string>

inline std::string WorldFixture(const std::string& path)
{
    return std::string(DROVASK_TEST_DATA_DIR) + "/" + path;
}

inline std::string ContentFolder(const std::string& folder)
{
    return std::string(DROVASK_TEST_DATA_DIR) + "/../../../content/Bin/Config/" + folder + "/";
}

inline std::map<std::string, std::shared_ptr<TImage>>& FakeImageCache()
{
    static std::map<std::string, std::shared_ptr<TImage>> cache;
    return cache;
}

inline std::shared_ptr<TImage> FakeImage(const std::string& name)
{
    auto& cached = FakeImageCache()[name];
    if (!cached) {
        cached = std::make_shared<TImage>();
        cached->_image = TPlatformImage::Create(16, 8, 1, 0);
        cached->Width = cached->FullWidth = 16;
        cached->Height = cached->FullHeight = 8;
        cached->FrameCount = 1;
    }
    return cached;
}

// Registers the classes and, while it lives, lets INI image fields load FakeImage.
class TFakeImageLoader {
public:
    TFakeImageLoader()
    {
        RegisterWeaponClasses();
        RegisterGraphicsClasses();
        if (const TIniResourceKind* real = FindIniResourceKind(TypeIdOf<TImage>())) real_ = *real;
        RegisterIniResourceKind("TImage", {[](const std::string& value, const TField&) -> std::shared_ptr<TObject> {
                                               return FakeImage(value);
                                           },
                                           [](const TObject&) { return std::string(); }});
    }
    ~TFakeImageLoader() { RegisterIniResourceKind("TImage", real_); }
    TFakeImageLoader(const TFakeImageLoader&) = delete;
    TFakeImageLoader& operator=(const TFakeImageLoader&) = delete;

private:
    TIniResourceKind real_;
};
