// The courtyard map that ships under content/ loads through "pak::" paths with its tileset, and
// saving it again gives the very same file.
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/image.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "world/map.h"
#include "world/objects/world_object_classes.h"
#include "world/shader_fx/reflection_zone.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world_test_support.h"

#include <filesystem>

namespace {

class ContentMapTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterIniClasses();
        RegisterGraphicsClasses();
        RegisterWorldObjectClasses();
        // Maps are saved by the editor, which keeps its editor-only objects.
        WorldServices().MapEditorRunning = 1;
        RegisterShaderEffectClasses();
        previous_ = std::filesystem::current_path();
        // The data folder is <source>/tests/world/data.
        std::filesystem::current_path(
            std::filesystem::path(DROVASK_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "content");
        InstallPakStreamFactory();
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        WorldTest::TearDown();
    }

private:
    std::filesystem::path previous_;
};

TEST_F(ContentMapTest, TheCourtyardLoadsWithItsTilesetAndSavesIdentically)
{
    std::vector<uint8_t> original;
    ASSERT_TRUE(LoadBytes("Bin/Maps/courtyard.map", original));
    TMap map;
    ASSERT_EQ(map.Load("pak::Bin\\Maps\\courtyard.map"), 1);
    EXPECT_EQ(map.Name, "Courtyard");
    ASSERT_EQ(GetMapLayerCount(map), 5);
    ASSERT_NE(map.Tileset, nullptr);
    EXPECT_EQ(map.Tileset->Width, 16);
    EXPECT_EQ(map.Tileset->FrameCount, 16);
    EXPECT_EQ(GetMapWidth(map, 1), 24 * 16);
    auto corner = map.Layers[1]->CheckAndGetTile(map, 0, 0);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->CollisionMode, 0);
    EXPECT_EQ(map.Layers[1]->CheckAndGetTile(map, 3, 3), nullptr);
    auto pond = std::dynamic_pointer_cast<TReflectionZone>(TEntity::EntityByName("Pond"));
    ASSERT_NE(pond, nullptr) << "the map's reflection zone";
    EXPECT_NE(pond->Image, nullptr) << "with its editor image";

    auto stream = StreamOf({});
    ASSERT_EQ(map.Save(*stream), 1);
    EXPECT_EQ(BytesOf(*stream), original);
    map.Dispose();
}

}  // namespace
