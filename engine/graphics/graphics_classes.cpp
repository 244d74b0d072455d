/*
 * Registers images, animations, bitmap fonts and their INI descriptions with the reflection layer.
 * RegisterGraphicsClasses is the entry point: it registers the three object classes, then the two
 * helpers map members of the description classes to "Section:Key" names. It ends with a resource
 * kind for "TImage", whose two callbacks turn a path into an image and an image back into its
 * path.
 */
#include "engine/graphics/graphics_classes.h"

#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/bitmap_font_config.h"
#include "engine/graphics/image.h"
#include "engine/graphics/image_config.h"
#include "engine/ini_resource_fields.h"
#include "engine/log.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/text.h"

namespace {

void RegisterImageConfig()
{
    // The first string follows the member's name, while "name" carries the section and key in the
    // INI file. The two can differ: Animation_AnimationList goes with "Animations:Animation", so
    // neither can be derived from the other.
    RegisterType<TImageConfig, TINIFile>("TImageConfig")
        .Field("Image_URL", &TImageConfig::Image_URL, {{"name", "Image:URL"}})
        .Field("Image_FrameWidth", &TImageConfig::Image_FrameWidth, {{"name", "Image:FrameWidth"}})
        .Field("Image_FrameHeight", &TImageConfig::Image_FrameHeight, {{"name", "Image:FrameHeight"}})
        .Field("Image_FrameHSpace", &TImageConfig::Image_FrameHSpace, {{"name", "Image:FrameHSpace"}})
        .Field("Image_FrameVSpace", &TImageConfig::Image_FrameVSpace, {{"name", "Image:FrameVSpace"}})
        .Field("Image_Flags", &TImageConfig::Image_Flags, {{"name", "Image:Flags"}})
        .Field("Image_DepthBias", &TImageConfig::Image_DepthBias, {{"name", "Image:DepthBias"}})
        .Field("MultiLayerFrames_FrameList", &TImageConfig::MultiLayerFrames_FrameList, {{"name", "MultiLayerFrames:Frame"}})
        .Field("Animation_AnimationList", &TImageConfig::Animation_AnimationList, {{"name", "Animations:Animation"}});
}

void RegisterFontConfig()
{
    using C = TBitmapFontConfig;
    auto builder = RegisterType<C, TINIFile>("TBitmapFontConfig");
    // One row per font style, holding pointers to members instead of values, so a single loop can
    // register the same six settings for four styles.
    struct TStyle {
        const char* name;
        std::string C::*url;
        int32_t C::*width;
        int32_t C::*height;
        int32_t C::*hSpace;
        int32_t C::*vSpace;
        int32_t C::*flags;
    };
    const TStyle styles[] = {
        {"Normal", &C::Normal_URL, &C::Normal_FrameWidth, &C::Normal_FrameHeight, &C::Normal_FrameHSpace, &C::Normal_FrameVSpace, &C::Normal_Flags},
        {"Bold", &C::Bold_URL, &C::Bold_FrameWidth, &C::Bold_FrameHeight, &C::Bold_FrameHSpace, &C::Bold_FrameVSpace, &C::Bold_Flags},
        {"Italic", &C::Italic_URL, &C::Italic_FrameWidth, &C::Italic_FrameHeight, &C::Italic_FrameHSpace, &C::Italic_FrameVSpace, &C::Italic_Flags},
        {"BoldItalic", &C::BoldItalic_URL, &C::BoldItalic_FrameWidth, &C::BoldItalic_FrameHeight, &C::BoldItalic_FrameHSpace, &C::BoldItalic_FrameVSpace, &C::BoldItalic_Flags},
    };
    for (const TStyle& s : styles) {
        std::string section = s.name;
        // For the row "Bold" this gives the field "Bold_URL" with the INI name "Bold:URL". The
        // row's text is thus both the prefix of the field and the INI section.
        builder.Field(section + "_URL", s.url, {{"name", section + ":URL"}})
            .Field(section + "_FrameWidth", s.width, {{"name", section + ":FrameWidth"}})
            .Field(section + "_FrameHeight", s.height, {{"name", section + ":FrameHeight"}})
            .Field(section + "_FrameHSpace", s.hSpace, {{"name", section + ":FrameHSpace"}})
            .Field(section + "_FrameVSpace", s.vSpace, {{"name", section + ":FrameVSpace"}})
            .Field(section + "_Flags", s.flags, {{"name", section + ":Flags"}});
    }
    builder.Field("Height_Extra", &C::Height_Extra, {{"name", "Global:Height_Extra"}})
        .Field("Glyphs_Glyph", &C::Glyphs_Glyph, {{"name", "Glyphs:Glyph"}});
}

}  // namespace

void RegisterGraphicsClasses()
{
    // TImage is registered first, so its type id shows that an earlier call has been here, and a
    // repeated call changes nothing.
    if (TypeIdOf<TImage>()) return;
    RegisterType<TImage>("TImage");
    RegisterType<TAnimation>("TAnimation");
    RegisterType<TBitmapFont>("TBitmapFont");
    RegisterImageConfig();
    RegisterFontConfig();
    TIniResourceKind images;
    images.Load = [](const std::string& value, const TField&) -> std::shared_ptr<TObject> {
        // Definitions come with mods: the pictures they name stay inside the game's folders
        // (a device file named here would never finish loading).
        if (!IsConfinedPath(value)) {
            Log("Refused image outside the game's folders \"" + value + "\"", 1);
            return nullptr;
        }
        if (EqualsIgnoreCase(ExtractExt(value), "ini")) return LoadINIImage(value);
        // Flags of -1 ask for the default, which TImage::Load turns into 1.
        return LoadImage(value, -1);
    };
    // The cast is unchecked, so this callback must be given a TImage. For an image loaded from a
    // description the URL is the INI path, because LoadFromINI sets it last.
    images.URL = [](const TObject& image) { return static_cast<const TImage&>(image).URL; };
    RegisterIniResourceKind("TImage", images);
}
