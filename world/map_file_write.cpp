#include "engine/log.h"
#include "platform/bank.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world/map_properties.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<std::shared_ptr<TEntity>> TopLevelEntities()
{
    std::vector<std::shared_ptr<TEntity>> entities;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (e->Parent.expired()) entities.push_back(e);
    });
    return entities;
}

void WriteEntityEntry(TStream& stream, const TEntity& entity)
{
    WriteMapString(stream, TypeIdOf(entity)->Name());
    auto record = std::make_shared<TBank>();
    TBankStream recordStream(record);
    entity.Save(recordStream);
    stream.WriteInt(static_cast<int32_t>(record->Size()));
    constexpr std::size_t block = 4096;
    for (std::size_t offset = 0; offset < record->Size(); offset += block)
        stream.WriteBytes(record->Buf() + offset, static_cast<int64_t>(std::min(block, record->Size() - offset)));
}
}  // namespace

int TMap::Save(TStream& stream)
{
    try {
        auto entities = TopLevelEntities();
        for (const auto& entity : entities)
            if (!TypeIdOf(*entity)) throw std::runtime_error("an entity's class is not registered");
        for (const auto& layer : Layers)
            if (layer && !TypeIdOf(*layer)) throw std::runtime_error("a layer's class is not registered");
        MapVersion = CurrentMapFormatVersion;
        stream.WriteString("DVMAP");
        stream.WriteInt(MapVersion);
        stream.WriteInt(static_cast<int32_t>(Layers.size()));
        WriteMapProperties(stream, *this);
        stream.WriteInt(static_cast<int32_t>(entities.size()));
        for (const auto& layer : Layers) {
            // An emptied slot is written as an entry without class, so the slots that
            // follow keep their places and the file still holds one entry per slot.
            if (!layer) {
                WriteMapString(stream, std::string());
                continue;
            }
            WriteMapString(stream, TypeIdOf(*layer)->Name());
            layer->Save(stream);
        }
        TChildIndexScope children;
        for (const auto& entity : entities) WriteEntityEntry(stream, *entity);
        return 1;
    } catch (const std::exception& error) {
        Log(std::string("Unable to save map: ") + error.what(), 1);
        return 0;
    }
}

int TMap::Save(const std::string& url)
{
    // The whole file is made in memory first, so a map that cannot be made leaves the old file alone.
    auto bank = std::make_shared<TBank>();
    std::size_t estimate = 4096;
    for (const auto& layer : Layers)
        if (layer) estimate += layer->TileData.Tiles().size() * MAP_TILE_RECORD_SIZE + 64;
    bank->Bytes.reserve(estimate + EntityList.Count() * 128);
    TBankStream memory(bank);
    if (!Save(memory)) return 0;
    // A file on disk is replaced only once its successor is whole, so an interrupted save
    // (a full disk, a crash) keeps the old map.
    if (url.find("::") == std::string::npos) {
        if (WriteFileAtomically(url, bank->Buf(), bank->Size())) return 1;
        Log("Unable to save map '" + url + "'", 1);
        return 0;
    }
    auto target = WriteStream(url);
    if (!target) {
        Log("Unable to open map file for writing '" + url + "'", 1);
        return 0;
    }
    try {
        target->WriteBytes(bank->Buf(), static_cast<int64_t>(bank->Size()));
        target->Close();
    } catch (const std::exception& error) {
        Log("Unable to save map '" + url + "': " + error.what(), 1);
        return 0;
    }
    return 1;
}
