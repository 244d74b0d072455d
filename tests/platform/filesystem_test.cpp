/*
 * Pins down the path and file helpers: which paths count as confined, how a path is split, what
 * the file operations report, and where application data goes. The path cases compare strings
 * only, while the folder case builds a small tree and takes it apart again, so each of its steps
 * relies on the ones before. Backslashes appear throughout because both separators must work.
 */
#include "platform/filesystem.h"
#include "platform/text.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

TEST(FileSystemTest, ConfinedPathsStayInsideTheirFolder)
{
    struct Case {
        const char* path;
        bool confined;
    };
    // Climbing is judged over the whole path: maps/../../secret goes one down and two up, so it
    // ends outside. Two dots inside a name, as in file..name.txt, are no step up. A pak:: prefix
    // passes only with a relative, non-climbing rest.
    const Case cases[] = {
        {"maps/level1.map", true},
        {"maps\\level1.map", true},
        {"pak::gfx/zombie.png", true},
        {"file..name.txt", true},
        {"..", false},
        {"../secret", false},
        {"maps/../../secret", false},
        {"maps\\..\\..\\secret", false},
        {"pak::../x", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"C:\\Windows\\win.ini", false},
        {"incbin::Menu/title.png", false},
        {"http://example.invalid/x", false},
        {"pak::/abs", false},
        {"~/x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsConfinedPath(c.path), c.confined) << c.path;
}

TEST(FileSystemTest, PathPiecesTakeEitherSeparator)
{
    EXPECT_EQ(StripDir("a\\b/c.txt"), "c.txt");
    // The only dot belongs to the folder a.d, so there is no extension to strip.
    EXPECT_EQ(StripExt("a.d/b"), "a.d/b");
    EXPECT_EQ(StripExt("a\\b.tar.gz"), "a\\b.tar");
    EXPECT_EQ(StripAll("a/b.txt"), "b");
    EXPECT_EQ(ExtractDir("a\\b\\c.txt"), "a\\b");
    EXPECT_EQ(ExtractDir("c.txt"), "");
    EXPECT_EQ(ExtractExt("a.d\\b"), "");
    EXPECT_EQ(ExtractExt("b.PNG"), "PNG");
}

TEST(FileSystemTest, FoldersFilesAndOwnerOnlyFiles)
{
    TTempDir dir;
    EXPECT_TRUE(CreateDir("one\\two\\three", true));
    EXPECT_FALSE(CreateDir("x/y", false));
    // Written in reverse order, so the sorted listing below cannot simply be the order of
    // creation.
    for (const char* name : {"one/b.txt", "one/a.txt"}) {
        std::FILE* file = std::fopen(name, "wb");
        std::fputs("12345", file);
        std::fclose(file);
    }
    EXPECT_EQ(ReadDir("one"), (std::vector<std::string>{"a.txt", "b.txt", "two"}));
    EXPECT_EQ(FileType("one\\a.txt"), FILETYPE_FILE);
    EXPECT_EQ(FileType("one\\two"), FILETYPE_DIR);
    EXPECT_EQ(FileSize("one\\a.txt"), 5);
    EXPECT_EQ(FileSize("none"), -1);
    EXPECT_TRUE(CopyFile("one\\a.txt", "c.txt"));
    EXPECT_TRUE(RenameFile("c.txt", "d.txt"));
    EXPECT_TRUE(RestrictToOwner("d.txt"));
    struct stat info;
    ASSERT_EQ(stat("d.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(DeleteFile("one")) << "a folder is no file";
    EXPECT_TRUE(DeleteFile("d.txt"));
    // The folder still holds two files and a subfolder, so it goes only when the flag asks for its
    // contents too.
    EXPECT_FALSE(DeleteDir("one", false));
    EXPECT_TRUE(DeleteDir("one", true));
    EXPECT_EQ(FileType("one"), FILETYPE_NONE);
    EXPECT_TRUE(ReadDir("one").empty());
}

TEST(FileSystemTest, AppDataFollowsXdgDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards saved only tells
    // whether to restore the variable or unset it.
    std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(AppDataDir(), "/tmp/xdg-data");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_TRUE(EndsWith(AppDataDir(), "/.local/share")) << "a relative data home is ignored";
    if (saved) {
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(StripDir(ExecutablePath()), "test_platform");
}

}  // namespace
