// Archives from outside (mods, downloads) may be truncated or made to harm: they are
// rejected whole with a log line, never read out of bounds. Saving never drops entries quietly.
#include "engine/pak_file_api.h"
#include "log_capture.h"
#include "pak_test_support.h"

namespace {

// Builds a short but valid start of an archive. The count is written as given, whatever entries
// the caller appends, so a case can claim more than it holds.
TBytes Header(int encrypted, int compressed, int32_t count)
{
    TBytes bytes;
    bytes.Text("PAK").Byte(encrypted).Byte(compressed).Int(count).Str16("a").Str16("").Str16("1").Str16("");
    return bytes;
}

using TPakHostileTest = TPakTest;

TEST_F(TPakHostileTest, EveryTruncationOfAValidArchiveIsRejectedWhole)
{
    auto writer = TPakFile::Create();
    writer->AddFile("Bin\\a.txt", Bank("alpha"));
    writer->AddFile("Bin\\b.txt", Bank("beta"));
    ASSERT_EQ(writer->Save("whole.pak"), 1);
    const std::string whole = ReadFile("whole.pak");

    // Runs from the empty file to the one that lacks only its last byte.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteFile("cut.pak", whole.substr(0, length));
        auto pak = TPakFile::Create();
        EXPECT_EQ(pak->Load("cut.pak"), 0) << length;
        // Even when just the end of "beta" is missing and "alpha" is complete, no entry may be
        // kept.
        EXPECT_EQ(pak->FileCount(), 0) << length;
        EXPECT_EQ(pak->ContainsFile("Bin\\a.txt"), 0) << length;
        pak->Dispose();
    }
}

TEST_F(TPakHostileTest, HostileHeadersAndTablesAreRejectedWithAReason)
{
    // Each case gives the bytes of a file and the reason expected in the log, so a file refused
    // for another reason fails the test. In the overflow case, 0x7ffffff0 added to itself is -32
    // in 32 bits, which a simple comparison of the sum with the file size would let through.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"flag not 0 or 1", TBytes().Text("PAK").Byte(0).Byte(2).Int(0).Str(), "its compressed flag is 2 instead of 0 or 1"},
        {"negative count", Header(0, 0, -1).Str(), "its entry count -1 does not fit the file"},
        {"huge count", Header(0, 0, 0x7fffffff).Str32("a").Int(0).Int(0).Str(), "its entry count 2147483647 does not fit the file"},
        {"text longer than the file", TBytes().Text("PAK").Byte(0).Byte(0).Int(0).Short(60000).Text("abc").Str(), "it ends inside its author"},
        {"negative path length", Header(0, 0, 1).Int(-1).Int(0).Int(0).Str(), "an entry path length of -1 does not fit the file"},
        {"huge path length", Header(0, 0, 1).Int(0x7fffffff).Int(0).Int(0).Text("data").Str(), "an entry path length of 2147483647 does not fit the file"},
        {"negative offset", Header(0, 0, 1).Str32("a").Int(-4).Int(2).Text("xyzw").Str(), "the data of entry 'a' lies outside the file"},
        {"negative size", Header(0, 0, 1).Str32("a").Int(0).Int(-2).Text("xyzw").Str(), "the data of entry 'a' lies outside the file"},
        {"size past the end", Header(0, 0, 1).Str32("a").Int(2).Int(3).Text("xyzw").Str(), "the data of entry 'a' lies outside the file"},
        {"offset and size overflow", Header(0, 0, 1).Str32("a").Int(0x7ffffff0).Int(0x7ffffff0).Text("xyzw").Str(),
         "the data of entry 'a' lies outside the file"},
        {"scrambled without a key", Header(1, 0, 1).Str32("a").Int(0).Int(1).Text("x").Str(), "it is scrambled but no key was given"},
        {"scrambled and empty without a key", Header(1, 0, 0).Str(), "it is scrambled but no key was given"},
        {"not a pak archive", "ZIP\x03\x04", "it is not a pak archive"},
    };
    for (const auto& c : cases) {
        auto pak = TPakFile::Create();
        // A mark to show that a refused load leaves the fields of the object alone, even when the
        // header was read before the fault was met.
        pak->Author = "unchanged";
        WriteFile("hostile.dvmod", c.bytes);
        // Made anew for each case, so a message from an earlier one cannot satisfy the check.
        TLogCapture log;
        EXPECT_EQ(pak->Load("hostile.dvmod"), 0) << c.name;
        EXPECT_EQ(pak->FileCount(), 0) << c.name;
        EXPECT_EQ(pak->Author, "unchanged") << c.name;
        EXPECT_TRUE(log.Contains(std::string("[ERROR]Unable to load pak file 'hostile.dvmod': ") + c.reason + "."))
            << c.name;
        pak->Dispose();
    }
}

TEST_F(TPakHostileTest, UndecodableEntriesGiveNothingWhileTheRestStillRead)
{
    // The length is given because the stream holds zero bytes, at which a plain literal would be
    // cut.
    const std::string emptyZlib("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    const std::string lyingSize = TBytes().Int(-1).Text(emptyZlib).Str();  // claims 4 GB
    // The size in front is believable here, and only the data behind it is no zlib stream.
    const std::string garbage = TBytes().Int(5).Text("not zlib").Str();
    const std::string good = TBytes().Int(0).Text(emptyZlib).Str();
    TBytes bytes = Header(0, 1, 3);
    // Each of the three entries takes 4 + 8 = 12 stored bytes, so they start at 0, 12 and 24. The
    // table itself is correct and the faults lie only in the data.
    bytes.Str32("lying").Int(0).Int(static_cast<int32_t>(lyingSize.size()));
    bytes.Str32("garbage").Int(static_cast<int32_t>(lyingSize.size())).Int(static_cast<int32_t>(garbage.size()));
    bytes.Str32("good").Int(static_cast<int32_t>(lyingSize.size() + garbage.size())).Int(static_cast<int32_t>(good.size()));
    bytes.Text(lyingSize).Text(garbage).Text(good);

    WriteFile("packed.dvmod", bytes.Str());
    auto pak = TPakFile::Create();
    // Loading succeeds, since the packed data is not unpacked until an entry is asked for.
    ASSERT_EQ(pak->Load("packed.dvmod"), 1);
    TLogCapture log;
    EXPECT_EQ(pak->GetFileBank("lying"), nullptr);
    EXPECT_EQ(pak->GetFileBank("garbage"), nullptr);
    EXPECT_EQ(ReadUrl("pak::garbage"), "<none>");
    EXPECT_TRUE(log.Contains("[ERROR]Unable to read pak entry 'lying': its compressed data is corrupt."));
    // An empty entry gives a bank of size 0 and an unreadable one gives none, so callers can tell
    // them apart.
    ASSERT_NE(pak->GetFileBank("good"), nullptr);
    EXPECT_EQ(pak->GetFileBank("good")->Size(), 0u);
}

TEST_F(TPakHostileTest, EntriesOfAnEarlierLoadKeepReadingTheirOwnFile)
{
    // The first archive is packed and the second is not, so their entries have to be read in
    // different ways.
    SavedArchive("packed.pak", {{"Bin\\old.txt", std::string(200, 'o')}}, 1);
    SavedArchive("plain.pak", {{"Bin\\new.txt", "new"}, {"Bin\\more.txt", "more"}});

    auto pak = TPakFile::Create();
    ASSERT_EQ(pak->Load("packed.pak"), 1);
    ASSERT_EQ(pak->Load("plain.pak"), 1);
    // The second load adds its two entries to the one already there.
    EXPECT_EQ(pak->FileCount(), 3);
    EXPECT_EQ(pak->Compressed, 0) << "the header fields are the last file's";
    // Compressed is now 0, so unpacking this entry depends on what was noted for its own file and
    // not on the present flag.
    EXPECT_EQ(Text(pak->GetFileBank("Bin\\old.txt")), std::string(200, 'o'));
    EXPECT_EQ(Text(pak->GetFileBank("Bin\\new.txt")), "new");

    // Entries from both files go out under a single set of flags, so the packed one has to be
    // converted for the new archive to be readable.
    ASSERT_EQ(pak->Save("merged.pak"), 1);
    auto merged = TPakFile::Create();
    ASSERT_EQ(merged->Load("merged.pak"), 1);
    EXPECT_EQ(Text(merged->GetFileBank("Bin\\old.txt")), std::string(200, 'o'));
    EXPECT_EQ(Text(merged->GetFileBank("Bin\\more.txt")), "more");
}

TEST_F(TPakHostileTest, SaveReportsWhatItCannotWriteAndLeavesTheOldFile)
{
    // The old content each failed save has to leave in place.
    WriteFile("out.pak", "previous");
    const struct {
        const char* name;
        const char* output;
        const char* missingFile;
        int encrypted;
        const char* reason;
    } cases[] = {
        {"unreadable entry", "out.pak", "Bin\\gone.txt", 0, "the data of entry 'Bin\\gone.txt' could not be read"},
        {"unopenable output", "no/such/folder/out.pak", nullptr, 0, "it could not be opened for writing"},
        {"scrambled without a key", "out.pak", nullptr, 1, "it is to be scrambled but no key was given"},
    };
    for (const auto& c : cases) {
        auto pak = TPakFile::Create();
        // This entry can be written, and it comes before the missing one. A save that wrote
        // straight into the output would have replaced the old file by the time it met the fault.
        pak->AddFile("Bin\\here.txt", Bank("here"));
        // Added without data, so its content has to come from a file at that path, and there is
        // none.
        if (c.missingFile) pak->AddFile(c.missingFile);
        pak->Encrypted = c.encrypted;
        TLogCapture log;
        EXPECT_EQ(pak->Save(c.output), 0) << c.name;
        EXPECT_TRUE(log.Contains(std::string("[ERROR]Unable to save pak file '") + c.output + "': " + c.reason + "."))
            << c.name;
        // Checked in every case, including the one whose output lies in another folder.
        EXPECT_EQ(ReadFile("out.pak"), "previous") << c.name;
        pak->Dispose();
    }
}

TEST_F(TPakHostileTest, LoadedArchiveResavedWithoutItsLooseFilesKeepsEveryEntry)
{
    // The two entries exist only inside the archive and not as files in the folder, so Save must
    // take their data from game.dat.
    auto pak = SavedArchive("game.dat", {{"Bin\\a.txt", "a"}, {"Bin\\b.txt", "b"}});
    ASSERT_EQ(pak->Save("copy.dat"), 1);
    auto copy = TPakFile::Create();
    ASSERT_EQ(copy->Load("copy.dat"), 1);
    // The copy is opened by a new object, so both entries have to be in the written file and not
    // just in the memory of the first one.
    EXPECT_EQ(copy->FileCount(), 2);
    EXPECT_EQ(Text(copy->GetFileBank("Bin\\b.txt")), "b");
}

}  // namespace
