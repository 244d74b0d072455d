#pragma once
// The map file's property block: the map's fields that carry editor metadata, by name and
// mode, read and written through the class registry.
#include <cstdint>
#include <string>
#include <vector>

class TMap;
class TStream;

struct TMapProperty {
    std::string Name;
    std::string Mode;
    std::string Text;  // "string", "file" and "image" values
    float Float = 0;
    int32_t Int = 0;
};

void WriteMapProperties(TStream& stream, const TMap& map);
std::vector<TMapProperty> ReadMapProperties(TStream& stream);
// Assigns each property to the map field of exactly that name; entries that name no field
// are ignored, and paths that leave the game's folders are refused with a log line.
void ApplyMapProperties(TMap& map, const std::vector<TMapProperty>& properties);
