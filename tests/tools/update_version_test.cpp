/*
 * Runs the version update mode on a small data tree and checks the printed lines, the exit status
 * and the files left behind. The mode compiles the scripts, packs the tree into the data archive,
 * deletes the compiled scripts, raises the version number with the archive's hash beside it, and
 * last echoes the symbol generator's output. A failing step gives status 1: a script error means
 * no archive and an untouched version file, while a later failure leaves the new archive in place.
 */
#include "build_tools_test_support.h"

#include "engine/digest.h"
#include "engine/pak_file.h"
#include "platform/graphics/pixmap.h"
#include "script/compiled_script.h"
#include "platform/stream.h"
#include "tools/build_tools/build_modes.h"
#include "tools/build_tools/version_file.h"

namespace {

using Lines = std::vector<std::string>;

const char* VERSION_41 = "constexpr int VERSION = 41;\nconstexpr const char* GAME_HASH = \"\";\n";

class UpdateVersionTest : public BuildToolsTest {
protected:
    void SetUp() override
    {
        BuildToolsTest::SetUp();
        Write("Bin/Config/Scripts/header.mc", "const ONE = 1\n");
        // ONE comes from the header script, which game.mc does not include, so compiling it shows
        // that the header's constants reach the other scripts.
        Write("Bin/Scripts/game.mc", "function Main() { var a = ONE; }\n");
        Write("Bin/Scripts/Notes.MC", "capitals: not a script to compile");
        Write("Bin/Scripts/stale.MC.C", "capitals: not a compiled script either");
        // Broken on purpose: if the folder were not skipped, its compile error would fail the
        // mode.
        Write("Bin/.svn/skipped.mc", "function (");
        Write("Bin/Config/game.ini", "[Game]\nName=Test\n");
        Write(VERSION_SOURCE_FILE, VERSION_41);
    }

    std::shared_ptr<TPakFile> LoadArchive(const std::string& path)
    {
        auto pak = TPakFile::Create();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ(pak->Load(path), 1) << path;
        return pak;
    }

    void TearDown() override
    {
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
        BuildToolsTest::TearDown();
    }
};

TEST_F(UpdateVersionTest, PacksTheCompiledDataTreeAndCountsTheVersionUp)
{
    const Lines lines = RunCapturing(RunUpdateVersion);
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(lines, (Lines{"", "---- Compiling Data Files ----", "Compiling scripts...",
                            "Compiling script: Bin/Scripts/game.mc", "Compiling game pak file...",
                            "Deleting compiled scripts in dev folder...", "", "---- Storing Version Info ----"}));

    auto pak = LoadArchive(BUILT_DATA_ARCHIVE);
    EXPECT_EQ(pak->Compressed, 1);
    // Capitals in the extension keep a file from being compiled, not from being packed.
    for (const char* entry : {"bin\\scripts\\game.mc", "bin\\scripts\\game.mc.c", "bin\\config\\scripts\\header.mc",
                              "bin\\config\\game.ini", "bin\\scripts\\notes.mc", "bin\\scripts\\stale.mc.c"})
        EXPECT_EQ(pak->ContainsFile(entry), 1) << entry;
    EXPECT_EQ(pak->ContainsFile("bin\\config\\scripts\\header.mc.c"), 0);
    EXPECT_EQ(pak->ContainsFile("bin\\scripts\\notes.mc.c"), 0);
    EXPECT_EQ(pak->ContainsFile("bin\\.svn\\skipped.mc"), 0);

    auto compiled = pak->GetFileBank("bin\\scripts\\game.mc.c");
    ASSERT_TRUE(compiled);
    TBankStream stream(compiled);
    TCompiledScript script;
    EXPECT_TRUE(script.Load(stream, "game.mc.c"));

    // Only this run's results are removed from the data folder.
    EXPECT_FALSE(Exists("Bin/Scripts/game.mc.c"));
    EXPECT_TRUE(Exists("Bin/Scripts/stale.MC.C"));

    const std::string hash = FileMD5(BUILT_DATA_ARCHIVE, 7);
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(Read(VERSION_SOURCE_FILE),
              "constexpr int VERSION = 42;\nconstexpr const char* GAME_HASH = \"" + hash + "\";\n");
    EXPECT_EQ(ReadVersionNumber(VERSION_SOURCE_FILE), 42);
}

TEST_F(UpdateVersionTest, ABrokenScriptIsPrintedWithItsPositionAndFailsTheMode)
{
    Write("Bin/Scripts/broken.mc", "function F() {\n  nope = 1;\n}\n");
    const Lines lines = RunCapturing(RunUpdateVersion);
    EXPECT_EQ(Status, 1);

    std::string printed;
    for (const std::string& line : lines) printed += line + "\n";
    EXPECT_NE(printed.find("Compiling script: Bin/Scripts/broken.mc\nBin/Scripts/broken.mc("), std::string::npos)
        << printed;
    EXPECT_EQ(lines.back(), "1 script(s) failed to compile; no data archive was written.");
    EXPECT_EQ(printed.find("Compiling game pak file..."), std::string::npos);

    EXPECT_FALSE(Exists(BUILT_DATA_ARCHIVE));
    EXPECT_FALSE(Exists("Bin/Scripts/broken.mc.c"));
    EXPECT_FALSE(Exists("Bin/Scripts/game.mc.c"));
    EXPECT_EQ(Read(VERSION_SOURCE_FILE), VERSION_41);
}

TEST_F(UpdateVersionTest, AnOldCompiledScriptNeverStandsInForItsSource)
{
    Write("Bin/Scripts/broken.mc", "function F( {");
    // Without its removal this leftover could be packed beside a source that no longer compiles.
    Write("Bin/Scripts/broken.mc.c", "left over from an earlier build");
    RunCapturing(RunUpdateVersion);
    EXPECT_EQ(Status, 1);
    EXPECT_FALSE(Exists("Bin/Scripts/broken.mc.c"));
}

TEST_F(UpdateVersionTest, AMissingVersionFileFailsAfterTheArchiveIsBuilt)
{
    std::filesystem::remove(VERSION_SOURCE_FILE);
    const Lines lines = RunCapturing(RunUpdateVersion);
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(lines.back(), std::string("Unable to read the version file \"") + VERSION_SOURCE_FILE + "\".");
    EXPECT_TRUE(Exists(BUILT_DATA_ARCHIVE));
}

TEST_F(UpdateVersionTest, TheSymbolGeneratorsOutputIsEchoedAndItsFailureFailsTheMode)
{
    // The shell prints a line and an empty one and ends with 3. The empty line is not echoed, so
    // the text is next to last, before the status message.
    BuildCommands().SymbolGenerator = {"sh", "-c", "echo symbols written; echo; exit 3"};
    const Lines lines = RunCapturing(RunUpdateVersion);
    EXPECT_EQ(Status, 1);
    // Guards the index below: size() is unsigned, and size() - 2 would wrap on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "symbols written");
    EXPECT_EQ(lines.back(), "The symbol generator ended with status 3.");

    BuildCommands().SymbolGenerator = {"no-such-symbol-generator"};
    EXPECT_EQ(RunCapturing(RunUpdateVersion).back(), "Unable to start \"no-such-symbol-generator\".");
    EXPECT_EQ(Status, 1);
}

// The name counts in any case and the last line with a value wins, so 7 then 9 gives 9; without
// such a line the result is 0.
TEST(VersionFileTest, TheLastLineNamingTheVersionGivesTheNumber)
{
    TTempDir dir;
    struct Case {
        const char* text;
        int32_t version;
    };
    const Case cases[] = {
        {"constexpr int VERSION = 41;\n", 41},
        {"int Version=7\r\nint version = 9;\n", 9},
        {"// no version here\nconstexpr const char* GAME_HASH = \"12\";\n", 0},
        {"version 5\nVERSION =\n", 0},  // no value after an "=": skipped
        {"", 0},
    };
    for (const Case& c : cases) {
        // The temporary stream closes the file at the end of the statement, before it is read;
        // binary mode keeps the line ends as written.
        std::ofstream("v.h", std::ios::binary) << c.text;
        EXPECT_EQ(ReadVersionNumber("v.h"), c.version) << c.text;
    }
}

}  // namespace

namespace {

TEST_F(UpdateVersionTest, AMissingDataFolderIsReportedOnce)
{
    std::filesystem::remove_all("Bin");
    const std::vector<std::string> lines = RunCapturing(RunUpdateVersion);
    EXPECT_EQ(Status, 1);
    // The full list shows that the mode stops there, with no packing or version step after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"", "---- Compiling Data Files ----", "Compiling scripts...",
                                               "Missing folder \"Bin/\"."}));
}

}  // namespace
