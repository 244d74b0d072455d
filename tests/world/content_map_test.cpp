// The courtyard map that ships under content/ loads through "pak::" paths with its tileset, and
// what the world layer saves of it loads back and saves as the very same file. (Its way back
// to the start yard is a gameplay object this layer does not know; the whole file's round trip
// through the editor is the tools' test.)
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

TEST_F(ContentMapTest, TheCourtyardLoadsWithItsTilesetAndWhatItSavesLoadsBackUnchanged)
{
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

    auto saved = StreamOf({});
    ASSERT_EQ(map.Save(*saved), 1);
    const std::size_t objects = EntityList.Count();
    map.Dispose();
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();

    TMap again;
    auto reread = StreamOf(BytesOf(*saved));
    ASSERT_EQ(again.Load(*reread), 1);
    EXPECT_EQ(EntityList.Count(), objects);
    auto resaved = StreamOf({});
    ASSERT_EQ(again.Save(*resaved), 1);
    EXPECT_EQ(BytesOf(*resaved), BytesOf(*saved));
    again.Dispose();
}

}  // namespace
