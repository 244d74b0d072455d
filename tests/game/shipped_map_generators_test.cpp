// The checked-in maps are what their generators write: each generator runs into a folder of its
// own that holds the content's pictures and configuration but no maps, and every file it writes
// there is byte for byte the shipped file of that name. A generator changed without its map
// written again fails here.
#include "platform/process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = DROVASK_CONTENT_DIR;

class ShippedMapGeneratorTest : public testing::TestWithParam<const char*> {
protected:
    // The content folder as a generator reads it (its Bin tree linked in), with an empty maps
    // folder of its own.
    void SetUp() override
    {
        fs::create_directories(scratch_.Path() / "Bin" / "Maps");
        for (const auto& entry : fs::directory_iterator(CONTENT / "Bin"))
            if (entry.path().filename() != "Maps")
                fs::create_directory_symlink(entry.path(), scratch_.Path() / "Bin" / entry.path().filename());
    }

    TTempDir scratch_;
};

TEST_P(ShippedMapGeneratorTest, WritesTheShippedFile)
{
    const std::string map = GetParam();
    const fs::path generator = fs::path(DROVASK_MAP_GENERATOR_DIR) / ("drovask-make-" + map + "-map");
    auto process = TProcess::Create({generator.string(), scratch_.Path().string()});
    ASSERT_TRUE(process) << "cannot start " << generator;
    std::string output, line;
    while (process->ReadOutputLine(line)) output += line + "\n";
    ASSERT_EQ(process->Wait(), 0) << output;

    const fs::path written = scratch_.Path() / "Bin" / "Maps";
    ASSERT_TRUE(fs::exists(written / (map + ".map"))) << output;
    for (const auto& file : fs::directory_iterator(written)) {
        const fs::path shipped = CONTENT / "Bin" / "Maps" / file.path().filename();
        ASSERT_TRUE(fs::exists(shipped)) << file.path().filename() << " is written but not shipped";
        EXPECT_TRUE(ReadWholeFile(file.path()) == ReadWholeFile(shipped))
            << shipped << " is not what " << generator.filename() << " writes: run it on the content folder";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ShippedMapGeneratorTest, testing::Values("start", "wave", "objective", "courtyard"),
                         [](const testing::TestParamInfo<const char*>& map) { return std::string(map.param); });

}  // namespace
