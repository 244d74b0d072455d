#pragma once
// Pieces of the map file shared by the map, its layers and the entity records: strings of
// one byte per character, counts checked against the bytes that are really there, and the
// limits that keep a hostile map (maps arrive in downloaded mods) from crashing the game or
// eating its memory.
#include <cstdint>
#include <stdexcept>
#include <string>

class TStream;
class TTypeId;

// A map file that cannot be read as one; the loader turns it into a clean refusal.
class TMapFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace MapLimits {
constexpr int32_t MaxStringLength = 1 << 20;
constexpr int32_t MaxClassNameLength = 256;
constexpr int32_t MaxProperties = 4096;
constexpr int32_t MaxLayers = 256;  // entity records store their layer in one byte
constexpr int32_t MaxLayerSide = 4096;
constexpr int64_t MaxLayerTiles = 1 << 20;
constexpr int32_t MaxEntities = 1 << 20;
constexpr int32_t MaxRecordSize = 1 << 26;
constexpr int32_t MaxChildren = 65536;
constexpr int32_t MaxChildDepth = 16;
}  // namespace MapLimits

constexpr int MAP_TILE_RECORD_SIZE = 21;

// Bytes between the stream's position and its end.
int64_t BytesLeft(TStream& stream);
// A count of items each at least minBytesEach long: raises TMapFormatError when negative,
// above the cap or longer than what is left of the stream.
int32_t ReadMapCount(TStream& stream, int32_t cap, int64_t minBytesEach, const char* what);
// A str: int32 character count and one byte per character (Latin-1).
std::string ReadMapString(TStream& stream, int32_t cap = MapLimits::MaxStringLength);
void WriteMapString(TStream& stream, const std::string& text);

// Resource paths a map may name: empty, or inside the game's folders ("pak::" or relative,
// no "..", no other scheme, no root).
bool IsAllowedMapPath(const std::string& path);
// A str holding a resource path; a path that leaves the game's folders reads as "" with a
// log line, so nothing outside is ever opened for a map.
std::string ReadMapPath(TStream& stream);

// The classes a map file may name: tile layers, and entities placeable in the editor (the
// classes that declare EditorEnabled). Checked before anything is constructed.
bool IsMapLayerClass(const TTypeId* type);
bool IsMapEntityClass(const TTypeId* type);
