/*
 * Checks the limits of the build tools' file removal: a recursive delete must stay inside Builds,
 * and removing a single file accepts a missing file but refuses a folder.
 */
#include "build_tools_test_support.h"

#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"

namespace {

class CheckedFilesTest : public BuildToolsTest {};

TEST_F(CheckedFilesTest, ARecursiveDeleteOnlyRemovesFoldersInsideBuilds)
{
    Write("Bin/keep.txt", "data");
    Write("Builds/Build 1/linux/a.txt", "old build");
    std::filesystem::create_symlink(Folder() / "Bin", "Builds/Bin link");
    const std::string outside = Folder().string() + "/Bin";
    // Each path resolves to Builds itself or to somewhere outside it; the link lies inside Builds
    // but leads to Bin, so comparing the path's text alone would let it through.
    for (const std::string& path : {std::string("Bin"), std::string("Builds"), std::string("Builds/"),
                                    std::string("Builds/../Bin"), std::string("Builds/Bin link"), outside,
                                    std::string("/")}) {
        EXPECT_THROW(DeleteBuildFolder(path), TBuildFailure) << path;
    }
    EXPECT_TRUE(Exists("Bin/keep.txt"));

    DeleteBuildFolder(Folder().string() + "/Builds/Build 1");
    EXPECT_FALSE(Exists("Builds/Build 1"));
    EXPECT_TRUE(Exists("Builds"));
}

TEST_F(CheckedFilesTest, RemovingAFileThatIsNotThereIsDone)
{
    RemoveFile("never-there.txt");
    std::filesystem::create_directory("folder");
    EXPECT_THROW(RemoveFile("folder"), TBuildFailure);
}

}  // namespace
