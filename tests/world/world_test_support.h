/*
 * Gives each world test the same starting state and the means to build and read binary records.
 * WorldTest registers the classes, disposes leftover entities and resets the shared services
 * before a test, then clears entities and services again afterwards. TBytes assembles a record
 * through chained calls, and StreamOf and BytesOf carry such bytes into and out of a TBankStream.
 */
#pragma once
// Shared pieces of the world tests: class registration, a placeable test entity, a clean
// entity list for every test, and a little byte builder for hand-made map files.
#include "engine/sound/sound_settings.h"
#include "platform/bank.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// An editor-placeable entity that adds nothing to the base record.
class TTestMarker : public TEntity {
public:
    TTestMarker()
    {
        // Assigned in the constructor body, so these replace the member defaults of 0 and empty
        // text. TTestCrate inherits them and is also named "Test Marker".
        EditorEnabled = 1;
        EditorName = "Test Marker";
    }
    int32_t EditorEnabled = 0;
    std::string EditorName;
};

// A placeable entity with a field of its own before the base record.
class TTestCrate : public TTestMarker {
public:
    void Save(TStream& stream) const override
    {
        // Load must read in this same order, Contents and then the base record, or the base fields
        // would be read from the wrong offset.
        stream.WriteInt(Contents);
        TEntity::Save(stream);
    }
    void Load(TStream& stream) override
    {
        Contents = stream.ReadInt();
        TEntity::Load(stream);
    }
    int32_t Contents = 0;
};

inline void RegisterWorldTestClasses()
{
    // SetUp calls this before every test, so the same types are registered repeatedly in one run.
    RegisterWorldClasses();
    RegisterType<TTestMarker, TEntity>("TTestMarker")
        .Field("EditorEnabled", &TTestMarker::EditorEnabled)
        .Field("EditorName", &TTestMarker::EditorName);
    RegisterType<TTestCrate, TTestMarker>("TTestCrate").Field("Contents", &TTestCrate::Contents);
}

inline void DisposeAllEntities()
{
    // Walks the result of ToVector rather than EntityList itself, so the loop doesn't depend on
    // the list while Dispose runs.
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    HitTargetList.Clear();
    RenderEntityList.Clear();
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterWorldTestClasses();
        DisposeAllEntities();
        WorldServices() = TWorldServices();
        // Sound settings are reset only here; TearDown leaves them as the test set them.
        SoundSettings() = TSoundSettings();
    }
    void TearDown() override
    {
        DisposeAllEntities();
        WorldServices() = TWorldServices();
    }
};

// Little-endian bytes, as the map file stores them.
class TBytes {
public:
    TBytes& Int(int32_t v)
    {
        // The lowest byte goes first, so Int(258) appends 02 01 00 00. The cast to unsigned makes
        // negative values shift in zeros: Int(-2) appends FE FF FF FF.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    TBytes& Float(float v)
    {
        int32_t bits;
        // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is
        // stored as 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        return Int(bits);
    }
    TBytes& Short(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    TBytes& Byte(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    TBytes& Raw(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A four-byte length and then the text without a terminator: "ab" becomes 02 00 00 00 61 62.
    TBytes& Str(const std::string& text) { return Int(static_cast<int32_t>(text.size())).Raw(text); }
    TBytes& Append(const TBytes& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};

inline std::shared_ptr<TBankStream> StreamOf(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<TBankStream>(std::make_shared<TBank>(bytes));
}

// Returns a copy of the whole bank, whatever the stream's position.
inline std::vector<uint8_t> BytesOf(TBankStream& stream) { return stream.Bank()->Bytes; }
