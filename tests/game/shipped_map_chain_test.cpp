// The chain of shipped maps as the built game data holds it: from the start map each map's next
// map and every map change trigger name a map of the archive, the chain runs start, wave,
// objective and then ends, and every game mode and map script the maps name is in the archive
// too (the older lower-case spelling of the wave mode's path included).
#include "engine/pak_file.h"
#include "game/objects/map_exit_trigger.h"
#include "game_test_support.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "shipped_game_support.h"

#include <filesystem>

namespace {

class ShippedMapChainTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        const auto archive = std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "data" / "game.dat";
        data_ = TPakFile::Create();
        ASSERT_EQ(data_->Load(archive.string()), 1) << archive;
    }
    void TearDown() override
    {
        data_->Dispose();
        GameTest::TearDown();
    }

    // The archive's entry for a "pak::" path.
    bool Holds(const std::string& path) const
    {
        const std::string prefix = "pak::";
        const std::string entry = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
        return data_->ContainsFile(entry) == 1;
    }
    static std::string MapEntry(const std::string& name) { return "Bin\\Maps\\" + name + ".map"; }

    // Reads the map of that name from the archive; its objects join the entity list.
    void ReadMap(const std::string& name, TMap& map)
    {
        auto bank = data_->GetFileBank(MapEntry(name));
        ASSERT_TRUE(bank) << name;
        TBankStream stream(bank);
        map.Load(stream);
    }
    static void ForgetEntities()
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }

    std::shared_ptr<TPakFile> data_;
};

TEST_F(ShippedMapChainTest, TheMapsChainFromTheStartToTheEndInsideTheArchive)
{
    std::vector<std::string> chain;
    for (std::string name = "start"; !name.empty() && chain.size() < 10;) {
        chain.push_back(name);
        ASSERT_TRUE(Holds(MapEntry(name))) << name;
        TMap map;
        ReadMap(name, map);
        EXPECT_TRUE(Holds(map.GameModeName)) << name << ": " << map.GameModeName;
        if (!map.ScriptPath.empty()) {
            EXPECT_TRUE(Holds(map.ScriptPath)) << name << ": " << map.ScriptPath;
        }
        if (!map.BGMPath.empty()) {
            EXPECT_TRUE(Holds(map.BGMPath)) << name << ": " << map.BGMPath;
        }
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (auto travel = std::dynamic_pointer_cast<TMapChangeTrigger>(entity)) {
                EXPECT_TRUE(Holds(MapEntry(travel->_mapFile))) << name << " travels to " << travel->_mapFile;
            }
        });
        ForgetEntities();
        // The session changes to the next map by its name alone.
        name = map.NextMapPath.empty() ? "" : StripAll(map.NextMapPath);
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"start", "wave", "objective"}));
    EXPECT_TRUE(Holds("pak::Bin\\config\\game modes\\Wave.mc")) << "the older maps' spelling";
    EXPECT_TRUE(Holds("pak::Bin\\config\\game modes\\Objective.mc"));
}

}  // namespace
