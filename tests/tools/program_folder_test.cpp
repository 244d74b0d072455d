// The program folder the build makes (<build>/game, the folder ./run.sh starts the game in)
// holds what its users look for: the folder a mod's archive goes in, as the README tells a
// map author serving a mod, and the console's start script where the game reads it, with
// nothing in it that runs.
#include "engine/game_ini_file.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path BUILT_PROGRAM_FOLDER = std::filesystem::path(DROVASK_GAME_EXE).parent_path();

TEST(ProgramFolder, HasTheModsFolder)
{
    EXPECT_TRUE(std::filesystem::is_directory(BUILT_PROGRAM_FOLDER / "data" / "Mod"));
}

// The default Console:Config names a file relative to the program folder, the working
// directory of every start.
TEST(ProgramFolder, ShipsTheConsolesStartScriptOfCommentsOnly)
{
    const std::filesystem::path script = BUILT_PROGRAM_FOLDER / TGameINIFile().Console_Config;
    ASSERT_TRUE(std::filesystem::is_regular_file(script)) << script;
    std::ifstream lines(script);
    int comments = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trim(line);
        EXPECT_TRUE(trimmed.empty() || trimmed.front() == ';') << "runs at every start: " << line;
        if (!trimmed.empty()) ++comments;
    }
    EXPECT_GT(comments, 0) << "a few lines say what the file is for";
}

}  // namespace
