// Which source serves a "pak::" path: archives in load order, active ones only, then the
// disk; in developer mode the disk first. Disk files stay inside the program's folder.
#include "pak_test_support.h"

#include <filesystem>

namespace {

// Spelled exactly like the file that WriteFile puts on disk, apart from the separators, so that a
// disk lookup can match it.
constexpr const char* kEntry = "Bin\\Config\\a.ini";

struct TResolutionCase {
    const char* name;
    bool inBase;
    bool baseActive;
    bool inMod;
    bool onDisk;
    int developer;
    const char* served;
    const char* servedOtherSpelling;  // for "pak::BIN/config/A.INI", which no disk file matches
};

// GoogleTest finds this overload by the type of its argument and prints the row's name on a
// failure; without it the struct would be dumped as raw bytes.
void PrintTo(const TResolutionCase& c, std::ostream* os) { *os << c.name; }

class TPakResolutionTest : public TPakTest, public testing::WithParamInterface<TResolutionCase> {};

TEST_P(TPakResolutionTest, ServesFromTheExpectedSource)
{
    const auto& c = GetParam();
    // Both archives always hold something, so an archive without the entry is still searched.
    auto base = SavedArchive("game.dat", c.inBase ? std::vector<std::pair<std::string, std::string>>{{kEntry, "base"}, {"x", ""}}
                                                  : std::vector<std::pair<std::string, std::string>>{{"x", ""}});
    // Must be loaded after the base, because the archives are asked in load order. Swapped, the
    // BaseBeforeMod row would be served "mod".
    auto mod = SavedArchive("mod.dvmod", c.inMod ? std::vector<std::pair<std::string, std::string>>{{kEntry, "mod"}, {"y", ""}}
                                                 : std::vector<std::pair<std::string, std::string>>{{"y", ""}});
    mod->IsMod = 1;
    base->IsActive = c.baseActive ? 1 : 0;
    if (c.onDisk) WriteFile("Bin/Config/a.ini", "disk");
    DeveloperMode = c.developer;

    EXPECT_EQ(ReadUrl(std::string("pak::") + kEntry), c.served);
    EXPECT_EQ(ReadUrl("pak::BIN/config/A.INI"), c.servedOtherSpelling);
}

// Rows differ in few switches so that a failure points at one rule. In InactiveBaseFallsToDisk,
// for example, the base has the entry but is skipped, the mod holds only "y", and the disk is left
// to answer. Names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Sources, TPakResolutionTest,
    testing::Values(TResolutionCase{"BaseOnly", true, true, false, false, 0, "base", "base"},
                    TResolutionCase{"BaseBeforeMod", true, true, true, false, 0, "base", "base"},
                    TResolutionCase{"ModOnly", false, true, true, false, 0, "mod", "mod"},
                    TResolutionCase{"InactiveBaseLetsModServe", true, false, true, false, 0, "mod", "mod"},
                    TResolutionCase{"InactiveBaseFallsToDisk", true, false, false, true, 0, "disk", "<none>"},
                    TResolutionCase{"InactiveBaseAloneServesNothing", true, false, false, false, 0, "<none>", "<none>"},
                    TResolutionCase{"ArchiveBeforeDisk", true, true, false, true, 0, "base", "base"},
                    TResolutionCase{"ModBeforeDisk", false, true, true, true, 0, "mod", "mod"},
                    TResolutionCase{"DiskWhenNoArchiveHasIt", false, true, false, true, 0, "disk", "<none>"},
                    TResolutionCase{"DeveloperDiskBeforeArchives", true, true, true, true, 1, "disk", "disk"},
                    TResolutionCase{"DeveloperWithoutDiskFileUsesBase", true, true, true, false, 1, "base", "base"},
                    TResolutionCase{"NowhereServesNothing", false, true, false, false, 0, "<none>", "<none>"}),
    [](const auto& info) { return std::string(info.param.name); });

using TPakPathTest = TPakTest;

TEST_F(TPakPathTest, ArchiveStreamsAreWritableInMemoryOnly)
{
    auto pak = SavedArchive("game.dat", {{kEntry, "base"}});
    auto stream = OpenStream(std::string("pak::") + kEntry, true, true);
    ASSERT_TRUE(stream);
    stream->WriteString("BASE");
    // Writing succeeds but changes only the opened stream; the archive's own bytes must not be
    // shared with it, or later readers would see "BASE".
    EXPECT_EQ(Text(pak->GetFileBank(kEntry)), "base");
    EXPECT_EQ(ReadUrl("other::x"), "<none>") << "other schemes are left to other factories";
}

// The mode is looked at on each call, not when the archive loads, so switching it changes the
// answer of the same loaded archive. The lower-case request still finds the disk file, as the
// entry's stored path is used.
TEST_F(TPakPathTest, DeveloperModeReadsLooseFilesThroughGetFileBankToo)
{
    auto pak = SavedArchive("game.dat", {{kEntry, "base"}});
    WriteFile("Bin/Config/a.ini", "disk");
    EXPECT_EQ(Text(pak->GetFileBank("bin/config/a.ini")), "base");
    DeveloperMode = 1;
    EXPECT_EQ(Text(pak->GetFileBank("bin/config/a.ini")), "disk");
}

// The chunk belongs to no archive and its stream is empty, so any text it returns can only have
// come from the disk file named by its URL.
TEST_F(TPakPathTest, EmptyEntryStandsForItsDiskFileInDeveloperModeOnly)
{
    WriteFile("Bin/alias.txt", "loose");
    WriteFile("empty.bin", "");
    auto stream = ReadStream("empty.bin");
    auto chunk = std::make_shared<TPakFileChunk>();
    chunk->URL = "Bin\\alias.txt";
    EXPECT_EQ(Text(chunk->GetDataBank(*stream, 0, 0, "")), "");
    DeveloperMode = 1;
    EXPECT_EQ(Text(chunk->GetDataBank(*stream, 0, 0, "")), "loose");
    chunk->URL = "../alias.txt";
    WriteFile("../alias.txt", "outside");
    EXPECT_EQ(Text(chunk->GetDataBank(*stream, 0, 0, "")), "") << "the alias stays in the program's folder";
    // This file lies above the working folder, so the test removes it itself.
    std::filesystem::remove("../alias.txt");
}

TEST_F(TPakPathTest, DiskFallbackStaysInsideTheProgramFolder)
{
    // Working one level deeper makes ".." a folder of the test's own, where a real file can be
    // placed outside the program's folder.
    std::filesystem::create_directory("game");
    std::filesystem::current_path("game");
    WriteFile("../outside.txt", "outside");
    const std::string absolute = std::filesystem::absolute("../outside.txt").string();
    // An archive entry under a hostile name must not make the disk answer for it either.
    auto pak = SavedArchive("game.dat", {{"..\\outside.txt", "entry"}});
    for (int developer : {0, 1}) {
        DeveloperMode = developer;
        EXPECT_EQ(ReadUrl("pak::../outside.txt"), "entry") << developer;
        EXPECT_EQ(ReadUrl("pak::" + absolute), "<none>") << developer;
        EXPECT_EQ(Text(pak->GetFileBank("..\\outside.txt")), "entry") << developer;
    }
    pak->Dispose();
    DeveloperMode = 1;
    EXPECT_EQ(ReadUrl("pak::../outside.txt"), "<none>");
    EXPECT_EQ(ReadUrl("pak::..\\outside.txt"), "<none>");
    // Steps back out of the nested folder before the fixture is taken down.
    std::filesystem::current_path("..");
}

}  // namespace
