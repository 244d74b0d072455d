/*
 * Saves and restores the map fields that carry editor metadata, so a new field needs only its
 * metadata and no code here. The block is a count followed by a name, a mode and a value for each
 * field, where the mode decides the type of the value. Reading takes two steps: ReadMapProperties
 * parses the block into plain records without touching a map, and ApplyMapProperties then assigns
 * them by name.
 */
#include "world/map_properties.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/map.h"
#include "world/map_format.h"

#include <memory>

namespace {
bool IsPathMode(const std::string& lowerMode) { return lowerMode == "file" || lowerMode == "image"; }

const TTypeId* MapType(const TMap& map)
{
    const TTypeId* type = TypeIdOf(map);
    if (!type) throw std::runtime_error("the map classes are not registered");
    return type;
}

void AssignImage(TMap& map, const TField& field, const std::string& path)
{
    // An empty path keeps the image the map already has. WriteMapProperties stores a null image as
    // an empty path, so loading such an entry does not clear the field.
    if (path.empty()) return;
    auto current = std::dynamic_pointer_cast<TImage>(field.GetObject(map));
    // The same path in other letter case counts as the same image, which avoids a reload and keeps
    // the object that is already in use.
    if (current && EqualsIgnoreCase(current->URL, path)) return;
    field.SetObject(map, LoadINIImage(path));
}
}  // namespace

void WriteMapProperties(TStream& stream, const TMap& map)
{
    // Collected first because the count has to stand in the stream before the entries.
    std::vector<const TField*> named;
    for (const TField* field : MapType(map)->Fields())
        if (!field->Meta("name").empty()) named.push_back(field);
    stream.WriteInt(static_cast<int32_t>(named.size()));
    for (const TField* field : named) {
        std::string mode = field->Meta("mode");
        std::string lower = ToLower(mode);
        WriteMapString(stream, field->Name);
        WriteMapString(stream, mode);
        // These branches must match those of ReadMapProperties. A mode that neither knows has no
        // value in the stream, and a mode added on one side alone would shift everything read
        // after it.
        if (lower == "image") {
            auto image = std::dynamic_pointer_cast<TImage>(field->GetObject(map));
            WriteMapString(stream, image ? image->URL : std::string());
        } else if (lower == "file" || lower == "string") {
            WriteMapString(stream, field->GetString(map));
        } else if (lower == "float") {
            stream.WriteFloat(field->GetFloat(map));
        } else if (lower == "int" || lower == "combo") {
            stream.WriteInt(field->GetInt(map));
        }
    }
}

std::vector<TMapProperty> ReadMapProperties(TStream& stream)
{
    int32_t count = ReadMapCount(stream, MapLimits::MaxProperties, 8, "property count");
    std::vector<TMapProperty> properties(count);
    for (TMapProperty& property : properties) {
        property.Name = ReadMapString(stream, MapLimits::MaxClassNameLength);
        property.Mode = ReadMapString(stream, MapLimits::MaxClassNameLength);
        std::string lower = ToLower(property.Mode);
        if (lower == "image" || lower == "file" || lower == "string")
            property.Text = ReadMapString(stream);
        else if (lower == "float")
            property.Float = stream.ReadFloat();
        else if (lower == "int" || lower == "combo")
            property.Int = stream.ReadInt();
    }
    return properties;
}

void ApplyMapProperties(TMap& map, const std::vector<TMapProperty>& properties)
{
    std::vector<const TField*> fields = MapType(map)->Fields();
    for (const TMapProperty& property : properties) {
        std::string lower = ToLower(property.Mode);
        for (const TField* field : fields) {
            // Names must match in letter case, while modes are compared in lower case.
            if (field->Name != property.Name) continue;
            // The field's own declaration counts too: a path field stays a path whatever
            // mode the file claims for it.
            bool isPath = IsPathMode(lower) || IsPathMode(ToLower(field->Meta("mode")));
            if (isPath && !IsAllowedMapPath(property.Text)) {
                Log("Map property " + property.Name + " names a path outside the game's folders, ignored: '" +
                        property.Text + "'",
                    2);
                continue;
            }
            // The mode from the file, not the field's declaration, picks the setter, because it
            // also decided which member of the record was filled.
            if (lower == "float")
                field->SetFloat(map, property.Float);
            else if (lower == "int" || lower == "combo")
                field->SetInt(map, property.Int);
            else if (lower == "image")
                AssignImage(map, *field, property.Text);
            else
                field->SetString(map, property.Text);
        }
    }
}
