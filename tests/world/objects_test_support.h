#pragma once
// Shared set-up of the map-object tests: the object classes registered, the game's content
// folder as the program folder (so every class finds its default image, whichever test made
// the first one), a hand-driven clock, a 320 x 240 view at the map origin, nobody playing
// until a test says so, and record copies.
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/camera.h"
#include "world/map.h"
#include "world/objects/object_services.h"
#include "world/objects/world_object_classes.h"
#include "world_test_support.h"

#include <filesystem>
#include <memory>

class ObjectsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterIniClasses();
        RegisterGraphicsClasses();
        RegisterWorldObjectClasses();
        previous_ = std::filesystem::current_path();
        // The data folder is <source>/tests/world/data.
        std::filesystem::current_path(
            std::filesystem::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "content");
        InstallPakStreamFactory();
        ObjectServices() = TObjectServices();
        SetClockSource([this] { return now_; });
        SeedRnd(1234);
        LoadingMapVersion = TMap::CurrentMapFormatVersion;
        VirtualWidth = 320;
        VirtualHeight = 240;
        ResetCamera();
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        std::filesystem::current_path(previous_);
        ObjectServices() = TObjectServices();
        SetClockSource(nullptr);
        VirtualWidth = VirtualHeight = 0;
        ResetCamera();
    }

    // This machine's participant, with an avatar of its own; returns the avatar.
    std::shared_ptr<TEntity> GiveLocalAvatar(int32_t id = 0)
    {
        auto avatar = NewEntity<TTestMarker>();
        ObjectServices().LocalParticipant = [id, avatar] { return std::optional<TLocalParticipant>({id, avatar}); };
        return avatar;
    }

    int64_t now_ = 100000;

private:
    std::filesystem::path previous_;
};

// A copy of the entity made by saving its record and loading it into a new one; the load
// must read exactly the bytes the save wrote.
template <class T>
std::shared_ptr<T> RecordCopy(const T& source)
{
    auto stream = StreamOf({});
    source.Save(*stream);
    stream->Seek(0);
    auto copy = NewEntity<T>();
    copy->Load(*stream);
    EXPECT_EQ(stream->Pos(), stream->Size()) << TypeIdOf(source)->Name();
    return copy;
}

inline std::vector<uint8_t> RecordBytes(const TEntity& entity)
{
    auto stream = StreamOf({});
    entity.Save(*stream);
    return BytesOf(*stream);
}
