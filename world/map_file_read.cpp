/*
 * Turns the bytes of a map file into a live map, or only tells what is wrong with them. Both ways
 * read the whole source into memory, test the magic and hand the rest to ReadMapBody, which
 * collects layers and entities in a TMapFileBody. TMap::Load takes over the version, properties
 * and layers once everything was read; MapFileProblem works on a scratch map, steps over entities
 * and throws its parts away. TMapFileBody has no destructor that disposes its parts, so a caller
 * that gives up must call Discard.
 */
#include "engine/log.h"
#include "platform/bank.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world/map_functions.h"
#include "world/map_properties.h"

#include <vector>

// Set by ReadMapBody before properties, layers and entity records are read, and left at that value
// afterwards; a check through MapFileProblem sets it too.
int32_t LoadingMapVersion = 0;

namespace {
// What one load has made so far; a file refused half-way takes it all back.
struct TLoadedParts {
    std::vector<std::shared_ptr<TMapLayer>> Layers;
    std::vector<std::shared_ptr<TEntity>> Entities;

    void Discard()
    {
        for (auto& layer : Layers)
            if (layer) layer->Dispose();
        for (auto& entity : Entities) DisposeWithChildren(entity);
        Layers.clear();
        Entities.clear();
    }
};

void ReadLayers(TMap& map, TStream& stream, int32_t count, TLoadedParts& parts)
{
    // Slots start as null and are filled by each layer's own LayerIndex, not by its place in the
    // file. With count 3, entries of index 2, no class and index 0 leave the third entry in slot
    // 0, null in slot 1 and the first entry in slot 2.
    parts.Layers.assign(count, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        std::string className = ReadMapString(stream, MapLimits::MaxClassNameLength);
        if (className.empty()) continue;  // an emptied slot
        const TTypeId* type = TTypeId::ForName(className);
        if (!IsMapLayerClass(type)) throw TMapFormatError("unknown layer class '" + className + "'");
        auto layer = std::dynamic_pointer_cast<TMapLayer>(type->NewObject());
        try {
            layer->Load(stream);
        } catch (...) {
            // The layer is not in parts yet, so Discard would miss it.
            layer->Dispose();
            throw;
        }
        int32_t slot = layer->LayerIndex;
        // A slot already taken means two layers claim one index; the file is refused rather than
        // one layer replacing the other.
        if (slot < 0 || slot >= count || parts.Layers[slot]) {
            layer->Dispose();
            throw TMapFormatError("bad layer index " + std::to_string(slot));
        }
        parts.Layers[slot] = layer;
        map.OnMapLoading();
    }
}

// One top-level entity entry. Its record is read from its own bytes, so a record that
// is damaged, or reads less than it holds, never moves the entries after it.
void ReadEntityEntry(TMap& map, TStream& stream, TLoadedParts& parts)
{
    std::string className = ReadMapString(stream, MapLimits::MaxClassNameLength);
    // The size is checked against the bytes left, so the seeks below cannot pass the end. A bad
    // name length or size throws out of here and refuses the whole file, while an unknown class or
    // a damaged record costs one entity.
    int32_t size = ReadMapCount(stream, MapLimits::MaxRecordSize, 1, "entity record size");
    const TTypeId* type = TTypeId::ForName(className);
    if (!type) {
        Log("Could not find type '" + className + "', skipping entity. Possibly out of date map?", 3);
        stream.Seek(stream.Pos() + size);
        return;
    }
    if (!IsMapEntityClass(type)) {
        Log("Class '" + className + "' cannot be placed on a map, skipping entity.", 2);
        stream.Seek(stream.Pos() + size);
        return;
    }
    auto record = std::make_shared<TBank>(static_cast<std::size_t>(size));
    stream.ReadBytes(record->Buf(), size);
    TBankStream recordStream(record);
    auto entity = CreateEntity(type);
    try {
        entity->Load(recordStream);
        parts.Entities.push_back(entity);
    } catch (const std::exception& error) {
        DisposeWithChildren(entity);
        Log("Skipping entity of class '" + className + "' with a damaged record: " + error.what(), 2);
    }
    map.OnMapLoading();
}

// An entity entry as a check reads it: its record stepped over, as long as the file holds it.
void StepOverEntityEntry(TStream& stream)
{
    ReadMapString(stream, MapLimits::MaxClassNameLength);
    const int32_t size = ReadMapCount(stream, MapLimits::MaxRecordSize, 1, "entity record size");
    stream.Seek(stream.Pos() + size);
}

// What a map file holds after its magic: version, properties, layers, and the entities (or,
// without withEntities, only steps over them so nothing enters the world). Raises on a file
// that cannot be read as a map.
struct TMapFileBody {
    int32_t Version = 0;
    std::vector<TMapProperty> Properties;
    TLoadedParts Parts;
};

void ReadMapBody(TMap& map, TStream& stream, TMapFileBody& body, bool withEntities)
{
    body.Version = stream.ReadInt();
    // The layer count stands before the properties, apart from the layers it counts. Four bytes is
    // the least an entry takes, the length field of an empty class name; an entity needs eight,
    // name length plus record size.
    int32_t layerCount = ReadMapCount(stream, MapLimits::MaxLayers, 4, "layer count");
    LoadingMapVersion = body.Version;
    body.Properties = ReadMapProperties(stream);
    int32_t entityCount = ReadMapCount(stream, MapLimits::MaxEntities, 8, "entity count");
    ReadLayers(map, stream, layerCount, body.Parts);
    for (int32_t i = 0; i < entityCount; ++i) {
        if (withEntities)
            ReadEntityEntry(map, stream, body.Parts);
        else
            StepOverEntityEntry(stream);
    }
}

// Reading moves the stream past the five bytes, so ReadMapBody starts at the version.
bool HasMapMagic(TBank& bytes, TStream& stream) { return bytes.Size() >= 5 && ToUpper(stream.ReadString(5)) == "DVMAP"; }

void ApplyLegacyGameMode(TMap& map)
{
    // Runs after ApplyMapProperties, so for modes 0 and 1 the name set here wins; other values
    // keep the name they have.
    if (map.GameMode == 0) map.GameModeName = "pak::Bin\\config\\game modes\\Wave.mc";
    if (map.GameMode == 1) map.GameModeName = "pak::Bin\\config\\game modes\\Objective.mc";
}
}  // namespace

int TMap::Load(const std::string& url)
{
    auto source = ReadStream(url);
    return source ? Load(*source) : 0;
}

int TMap::Load(TStream& source)
{
    if (!TypeIdOf(*this)) {
        Log("Unable to load map: the map classes are not registered.", 1);
        return 0;
    }
    std::shared_ptr<TBank> bytes;
    try {
        bytes = std::make_shared<TBank>(source.ReadAll());
    } catch (const std::exception&) {
        return 0;
    }
    TBankStream stream(bytes);
    if (!HasMapMagic(*bytes, stream)) {
        Log("Not a map file (wrong magic).", 1);
        return 0;
    }

    TMapFileBody body;
    try {
        ReadMapBody(*this, stream, body, true);
    } catch (const std::exception& error) {
        body.Parts.Discard();
        Log(std::string("Map file refused, it is damaged: ") + error.what(), 1);
        return 0;
    }

    MapVersion = body.Version;
    ApplyMapProperties(*this, body.Properties);
    ApplyLegacyGameMode(*this);
    for (auto& layer : Layers)
        if (layer) layer->Dispose();
    Layers = std::move(body.Parts.Layers);
    CalculateAreas();
    return 1;
}

// An empty answer means the file reads as a map. Entity records are not opened, so a damaged
// record in a well-sized entry goes unreported; Load would skip that entity and go on.
std::string MapFileProblem(const std::string& url)
{
    auto source = ReadStream(url);
    if (!source) return "there is no such file";
    std::shared_ptr<TBank> bytes;
    try {
        bytes = std::make_shared<TBank>(source->ReadAll());
    } catch (const std::exception&) {
        return "it cannot be read";
    }
    TBankStream stream(bytes);
    if (!HasMapMagic(*bytes, stream)) return "it is not a map file";
    auto scratch = CreateMap();
    TMapFileBody body;
    try {
        ReadMapBody(*scratch, stream, body, false);
    } catch (const TStreamReadException&) {
        body.Parts.Discard();
        return "it is damaged (it ends too soon)";
    } catch (const std::exception& error) {
        body.Parts.Discard();
        return std::string("it is damaged (") + error.what() + ")";
    }
    body.Parts.Discard();
    return "";
}
