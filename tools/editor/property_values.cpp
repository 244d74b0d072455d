/*
 * Converts between an object's fields and what the property rows show: text for text fields, an
 * item number for combo boxes. PropertyText and PropertyChoice read, and StorePropertyText and
 * StorePropertyChoice are their counterparts, so a change to one side's encoding needs the same
 * change on the other. The field is reached through reflection, and the row's mode decides whether
 * it is a plain value or an image, sound or animation object.
 */
#include "tools/editor/property_values.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity.h"

#include <algorithm>
#include <filesystem>

namespace {

// Null both for an object that is not an entity and for an entity without an image.
const TImage* EntityImage(const TObject& object)
{
    const auto* entity = dynamic_cast<const TEntity*>(&object);
    return entity ? entity->Image.get() : nullptr;
}

}  // namespace

// The mode is lowered here so that later comparisons can be exact. The values are matched by
// position, so their order matters.
TPropertyRowMeta ReadPropertyRowMeta(const TField& field)
{
    return {field.Meta("name"),    ToLower(field.Meta("mode")), field.Meta("filter"), field.Meta("OnGet"),
            field.Meta("OnSet"), field.Meta("url"),           field.Meta("items"),  field.Meta("base")};
}

bool HasPropertyRow(const TField& field)
{
    if (field.Meta("name").empty()) return false;
    // Coordinates get no row even when they carry a name.
    return field.Name != "X" && field.Name != "Y" && field.Name != "Z";
}

std::string PropertyCaption(const std::string& name) { return ReplaceAll(name, "+", " ") + ":"; }

std::string PropertyText(const TObject& object, const TField& field, const TPropertyRowMeta& meta)
{
    if (meta.Mode == "image") {
        const auto image = std::dynamic_pointer_cast<TImage>(field.GetObject(object));
        return image ? image->URL : std::string();
    }
    if (meta.Mode == "sound") {
        const TTypeId* type = TypeIdOf(object);
        // A sound row shows the text of a second field, named by the "url" metadata; when that
        // field is not found the text is empty.
        const TField* url = type ? type->FindField(meta.Url) : nullptr;
        return url ? url->GetString(object) : std::string();
    }
    return field.GetString(object);
}

int PropertyChoice(const TObject& object, const TField& field, const TPropertyRowMeta& meta)
{
    if (meta.Mode != "animation") return field.GetInt(object);
    const auto animation = std::dynamic_pointer_cast<TAnimation>(field.GetObject(object));
    const TImage* image = EntityImage(object);
    if (!animation || !image) return 0;
    // An entity may play its own copy of the image's animation: the name tells which it is.
    const auto& list = image->_animationList;
    const auto found = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<TAnimation>& each) {
        return each == animation || (each && each->Name == animation->Name);
    });
    // Shifted by one because item 0 is "None": an animation at index 2 gives item 3. One that is
    // not in the list shows as "None".
    return found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
}

void StorePropertyText(TObject& object, const TField& field, const TPropertyRowMeta& meta, const std::string& text)
{
    if (meta.Mode == "image") {
        std::shared_ptr<TImage> image;
        // ".ini" anywhere in the text, in either case, selects the INI loader. Empty text loads
        // nothing and stores a null image.
        if (ToLower(text).find(".ini") != std::string::npos)
            image = LoadINIImage(text);
        else if (!text.empty())
            image = LoadImage(text, -1);
        field.SetObject(object, image);
    } else if (meta.Mode == "sound") {
        const TTypeId* type = TypeIdOf(object);
        // The path is stored beside the sound because PropertyText reads it back from there.
        if (const TField* url = type ? type->FindField(meta.Url) : nullptr) url->SetString(object, text);
        field.SetObject(object, text.empty() ? nullptr : LoadSound(text, 0));
    } else if (meta.Mode == "float") {
        field.SetDouble(object, TextToDouble(text));
    } else if (meta.Mode == "int") {
        field.SetInt(object, TextToInt(text));
    } else {
        field.SetString(object, text);
    }
}

void StorePropertyChoice(TObject& object, const TField& field, const TPropertyRowMeta& meta, int item)
{
    if (meta.Mode != "animation") {
        field.SetInt(object, item);
        return;
    }
    const TImage* image = EntityImage(object);
    std::shared_ptr<TAnimation> animation;
    // An item that names no animation of the image stores none.
    if (image && item >= 1 && item <= static_cast<int>(image->_animationList.size()))
        animation = image->_animationList[static_cast<std::size_t>(item - 1)];
    field.SetObject(object, animation);
}

void RunPropertyMethod(TObject& object, const std::string& name)
{
    if (name.empty()) return;
    const TTypeId* type = TypeIdOf(object);
    // A name the type does not have is passed over silently.
    if (const TTypeId::TMethod* method = type ? type->FindMethod(name) : nullptr) (*method)(object);
}

// Gives "pak::Bin\gfx\a.png" for "/game/Bin/gfx/a.png" with the program folder "/game". The result
// is empty when the file lies outside Bin or a path cannot be resolved.
std::string BinRelativeUrl(const std::string& chosen, const std::string& programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Both paths are resolved before comparison, so ".." and links do not affect the prefix test.
    const fs::path bin = fs::weakly_canonical(fs::path(NormalizePath(programFolder)) / "Bin", error);
    if (error) return {};
    const fs::path file = fs::weakly_canonical(fs::absolute(NormalizePath(chosen)), error);
    if (error) return {};
    // The closing slash keeps a sibling such as "/game/Binary" from matching.
    const std::string binText = bin.string() + "/";
    const std::string fileText = file.string();
    if (fileText.size() <= binText.size() || !StartsWithIgnoreCase(fileText, binText)) return {};
    // Cut by length, so the file's own spelling is kept although the prefix was compared without
    // case.
    std::string rest = fileText.substr(binText.size());
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return "pak::Bin\\" + rest;
}
