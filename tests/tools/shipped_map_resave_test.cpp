// A map author's first save of a shipped map: the editor opens it as the data's unpacking leaves
// it and saves it with no change. The file comes out byte for byte, and the game reads every
// entity of the saved copy as it reads the shipped one: the same boxes, solidity, reach and
// recorded fields.
#include "app/program_classes.h"
#include "editor_resave.h"
#include "engine/app_args.h"
#include "engine/pak_stream_factory.h"
#include "game/interactive_entity.h"
#include "platform/bank.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

const std::filesystem::path SHIPPED_MAPS = std::filesystem::path(DROVASK_CONTENT_DIR) / "Bin" / "Maps";

// A turret taken away in the game leaves a puff behind, which goes too.
void DisposeAllEntities()
{
    while (!EntityList.IsEmpty())
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
}

// What the game makes of one entity of a map file: what it collides and interacts with, and its
// record as it would write it again.
struct TGameView {
    std::string Entity;
    std::string Body;
    std::string Record;
};

std::string DescribeBody(const TEntity& e)
{
    std::ostringstream text;
    text << "layer " << e.LayerIndex << ", solid " << e.IsSolid << ", collision " << e.Collision << ", path blocker "
         << e.PathBlocker << ", enabled " << e.Enabled << ", collision box (" << e.CollisionBoxX << ", "
         << e.CollisionBoxY << ", " << e.CollisionBoxWidth << " x " << e.CollisionBoxHeight << "), bounding box ("
         << e.BoundingBoxX << ", " << e.BoundingBoxY << ", " << e.BoundingBoxWidth << " x " << e.BoundingBoxHeight
         << ")";
    if (const auto* interactive = dynamic_cast<const TInteractiveEntity*>(&e))
        text << ", interact radius " << interactive->InteractRadius << ", price " << interactive->InteractPrice;
    return text.str();
}

// Every top-level entity of the file as the game loads it, in the file's order.
std::vector<TGameView> GameViewOf(const std::filesystem::path& file)
{
    WorldServices().MapEditorRunning = 0;
    auto map = CreateMap();
    std::vector<TGameView> views;
    if (map->Load(file.string()) != 1) {
        ADD_FAILURE() << "the game cannot load " << file;
        return views;
    }
    EntityList.ForEach([](const std::shared_ptr<TEntity>& e) { e->PostLoad(); });
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (e->Parent.lock()) return;
        auto bytes = std::make_shared<TBank>();
        TBankStream record(bytes);
        e->Save(record);
        views.push_back({TypeIdOf(*e)->Name() + " '" + e->Name + "' at " + std::to_string(static_cast<int>(e->X)) +
                             "," + std::to_string(static_cast<int>(e->Y)),
                         DescribeBody(*e), std::string(bytes->Bytes.begin(), bytes->Bytes.end())});
    });
    map->Dispose();
    DisposeAllEntities();
    return views;
}

class ShippedMapResaveTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        RegisterProgramClasses();
        savedFolder_ = ProgramFolder();
        // The program folder after the editor unpacked the data: the maps' pictures and scripts
        // are found under Bin.
        ProgramFolder() = DROVASK_CONTENT_DIR;
        std::filesystem::current_path(DROVASK_CONTENT_DIR);
        InstallPakStreamFactory();
    }
    void TearDown() override
    {
        DisposeAllEntities();
        WorldServices().MapEditorRunning = 0;
        ProgramFolder() = savedFolder_;
    }

    TTempDir scratch_;
    std::filesystem::path saved_ = scratch_.Path() / "saved.map";
    std::string savedFolder_;
};

TEST_P(ShippedMapResaveTest, TheEditorsSaveWithNoChangeIsTheShippedFileAndPlaysAsIt)
{
    const std::filesystem::path shipped = SHIPPED_MAPS / (std::string(GetParam()) + ".map");
    ASSERT_TRUE(ResaveInTheEditor(shipped.string(), saved_.string()));

    const std::vector<TGameView> original = GameViewOf(shipped), resaved = GameViewOf(saved_);
    ASSERT_EQ(resaved.size(), original.size()) << "entities the game reads";
    for (std::size_t i = 0; i < original.size(); ++i) {
        ASSERT_EQ(resaved[i].Entity, original[i].Entity) << "entity " << i;
        EXPECT_EQ(resaved[i].Body, original[i].Body) << original[i].Entity;
        EXPECT_TRUE(resaved[i].Record == original[i].Record) << original[i].Entity << ": a recorded field differs";
    }
    EXPECT_TRUE(ReadWholeFile(saved_) == ReadWholeFile(shipped)) << "the shipped file is not what the editor writes";
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ShippedMapResaveTest, testing::Values("start", "wave", "objective", "courtyard"),
                         [](const testing::TestParamInfo<const char*>& map) { return std::string(map.param); });

}  // namespace
