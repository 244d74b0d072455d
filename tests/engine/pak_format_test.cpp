// The archive file layout: byte-exact output, and archives that survive a load and re-save.
#include "engine/pak_file_api.h"
#include "pak_test_support.h"

#include <zlib.h>

namespace {

const std::string kFixtures = std::string(DROVASK_TEST_DATA_DIR) + "/pak/";

// Builds the start of an archive saved with untouched text fields: the mark, two flag bytes, the
// entry count and four texts with a length of two bytes each. With no entries this makes 9 + 8 +
// 28 = 45 bytes.
TBytes DefaultHeader(int encrypted, int compressed, int count)
{
    TBytes bytes;
    bytes.Text("PAK").Byte(encrypted).Byte(compressed).Int(count);
    bytes.Str16("Velquen").Str16("Drovask Base Files").Str16("323").Str16("");
    return bytes;
}

std::string ZlibStored(const std::string& plain, int level)
{
    // The bound is the worst case; compress2 then sets length to what it really wrote, and the
    // rest is cut off.
    uLongf length = compressBound(plain.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(plain.data()), plain.size(), level);
    out.resize(length);
    // The unpacked size goes in front of the stream as four bytes, so a stored entry is four bytes
    // longer than its zlib data.
    return TBytes().Int(static_cast<int32_t>(plain.size())).Str() + out;
}

using TPakFormatTest = TPakTest;

TEST_F(TPakFormatTest, EmptyDefaultArchiveIsTheFortyFiveByteFixture)
{
    const std::string fixture = ReadFile(kFixtures + "empty_default.pak");
    ASSERT_EQ(fixture.size(), 45u);
    ASSERT_EQ(TPakFile::Create()->Save("empty.pak"), 1);
    EXPECT_EQ(ReadFile("empty.pak"), fixture);

    auto loaded = TPakFile::Create();
    // Changed beforehand, so that reading the default author afterwards proves it came from the
    // file.
    loaded->Author = "someone else";
    EXPECT_EQ(loaded->Load(kFixtures + "empty_default.pak"), 1);
    EXPECT_EQ(loaded->FileCount(), 0);
    EXPECT_EQ(loaded->Author, "Velquen");
    EXPECT_EQ(loaded->Description, "Drovask Base Files");
    EXPECT_EQ(loaded->PakVersion, "323");
    EXPECT_EQ(loaded->Hash, "6d030c1c2a07bb07f06c5a82e29a7ed6");
}

TEST_F(TPakFormatTest, PlainEntriesAreStoredInTableOrderWithRunningOffsets)
{
    auto pak = TPakFile::Create();
    // The three paths are spelled in different ways; the table holds them with backslashes and
    // without the leading "./".
    pak->AddFile("Bin/Config/a.ini", Bank("alpha"));
    pak->AddFile("./Bin\\b.txt", Bank(""));
    pak->AddFile("Bin\\c.txt", Bank("gamma!"));
    ASSERT_EQ(pak->Save("plain.pak"), 1);

    TBytes expected = DefaultHeader(0, 0, 3);
    // Offsets count from the start of the data behind the table. The empty second entry takes up
    // no room, so the second and the third both start at 5.
    expected.Str32("Bin\\Config\\a.ini").Int(0).Int(5);
    expected.Str32("Bin\\b.txt").Int(5).Int(0);
    expected.Str32("Bin\\c.txt").Int(5).Int(6);
    expected.Text("alpha").Text("gamma!");
    EXPECT_EQ(ReadFile("plain.pak"), expected.Str());
}

TEST_F(TPakFormatTest, CompressedEntriesAreSizePrefixedZlibStreamsWithOffsetsOverStoredBytes)
{
    const std::string first(300, 'x');
    const std::string second = "second entry, second entry, second entry";
    auto pak = TPakFile::Create();
    pak->Compressed = 1;
    // Must match the level given to ZlibStored below, or the expected bytes differ.
    pak->CompressionLevel = 9;
    pak->AddFile("Bin\\one.txt", Bank(first));
    pak->AddFile("Bin\\two.txt", Bank(second));
    ASSERT_EQ(pak->Save("packed.pak"), 1);

    const std::string stored1 = ZlibStored(first, 9);
    const std::string stored2 = ZlibStored(second, 9);
    TBytes expected = DefaultHeader(0, 1, 2);
    // Sizes and offsets are those of the packed data with its size prefix, not the 300 bytes of
    // the text.
    expected.Str32("Bin\\one.txt").Int(0).Int(static_cast<int32_t>(stored1.size()));
    expected.Str32("Bin\\two.txt").Int(static_cast<int32_t>(stored1.size())).Int(static_cast<int32_t>(stored2.size()));
    expected.Text(stored1).Text(stored2);
    EXPECT_EQ(ReadFile("packed.pak"), expected.Str());
}

TEST_F(TPakFormatTest, ScrambledEntriesRestartTheKeyForEveryEntry)
{
    auto pak = TPakFile::Create();
    pak->Encrypted = 1;
    pak->EncryptionKey = "A";
    pak->AddFile("a", Bank("ab"));
    pak->AddFile("b", Bank("c"));
    ASSERT_EQ(pak->Save("scrambled.pak"), 1);

    TBytes expected = DefaultHeader(1, 0, 2);
    // Only the data is scrambled: the header and the table stay readable, and the sizes do not
    // change.
    expected.Str32("a").Int(0).Int(2).Str32("b").Int(2).Int(1);
    // Every byte is combined with the key by exclusive or. The key "A" is 0x41, so 'a', which is
    // 0x61, is stored as 0x20.
    expected.Byte('a' ^ 0x41).Byte('b' ^ 0x41).Byte('c' ^ 0x41);
    EXPECT_EQ(ReadFile("scrambled.pak"), expected.Str());
}

struct TRoundTripCase {
    const char* name;
    int compressed;
    int encrypted;
    const char* key;
};

// Found by GoogleTest through the argument type, so that a failure shows the case's name instead
// of the raw bytes of the struct.
void PrintTo(const TRoundTripCase& c, std::ostream* os) { *os << c.name; }

class TPakRoundTripTest : public TPakTest, public testing::WithParamInterface<TRoundTripCase> {};

TEST_P(TPakRoundTripTest, LoadedArchiveReadsBackAndResavesByteForByte)
{
    const auto& c = GetParam();
    // Covers an ordinary text, an empty entry and binary data. The last has its length of 11
    // spelled out, because it starts with a zero byte that would otherwise end it.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Bin\\Config\\Weapons\\pistol.ini", "[Settings]\r\nName=Pistol\r\n"},
        {"Bin\\empty.txt", ""},
        {"Bin\\Graphics\\bytes.bin", std::string("\0\x01\xff\x80 binary", 11)},
    };
    auto writer = TPakFile::Create();
    writer->Author = "Ren\xc3\xa9";  // stored as the one byte 0xE9
    writer->DownloadLocation = "http://127.0.0.1/mod";
    // Differs from the level set before the second save, so packing the entries anew could give
    // other bytes.
    writer->CompressionLevel = 1;
    for (const auto& [path, text] : entries) writer->AddFile(path, Bank(text));
    ASSERT_EQ(SavePakFile(*writer, "first.pak", c.compressed, c.encrypted, c.key), 1);

    // The final argument marks the archive as a mod, which is checked through IsMod.
    auto reader = LoadPakFile("first.pak", c.key, 1);
    ASSERT_EQ(reader->FileCount(), 3);
    EXPECT_EQ(reader->IsMod, 1);
    EXPECT_EQ(reader->Author, "Ren\xc3\xa9");
    EXPECT_EQ(reader->DownloadLocation, "http://127.0.0.1/mod");
    EXPECT_EQ(reader->Compressed, c.compressed);
    EXPECT_EQ(reader->Encrypted, c.encrypted);
    // GetFileBank undoes both the scrambling and the packing, so the plain text must come back in
    // all four cases.
    for (const auto& [path, text] : entries) EXPECT_EQ(Text(reader->GetFileBank(path)), text) << path;

    // Re-saved at another level: stored bytes are kept as they were, so the files match.
    reader->CompressionLevel = 9;
    ASSERT_EQ(reader->Save("second.pak"), 1);
    EXPECT_EQ(ReadFile("second.pak"), ReadFile("first.pak"));
}

// Covers the four combinations of the two flags. The last key holds a letter outside ASCII, and
// the function at the end turns each name into the suffix of its test.
INSTANTIATE_TEST_SUITE_P(Packings, TPakRoundTripTest,
                         testing::Values(TRoundTripCase{"Plain", 0, 0, ""}, TRoundTripCase{"Compressed", 1, 0, ""},
                                         TRoundTripCase{"Scrambled", 0, 1, "key"},
                                         TRoundTripCase{"CompressedAndScrambled", 1, 1, "k\xc3\xa9y"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TPakFormatTest, LoadedArchiveSavedWithOtherFlagsIsRepacked)
{
    auto loaded = SavedArchive("plain.pak", {{"Bin\\a.txt", std::string(500, 'a')}, {"Bin\\b.txt", "b"}});
    // The stored bytes no longer fit the flag, so this save cannot copy them as they are and must
    // pack each entry.
    loaded->Compressed = 1;
    ASSERT_EQ(loaded->Save("packed.pak"), 1);

    auto packed = TPakFile::Create();
    ASSERT_EQ(packed->Load("packed.pak"), 1);
    EXPECT_EQ(packed->Compressed, 1);
    EXPECT_EQ(Text(packed->GetFileBank("Bin\\a.txt")), std::string(500, 'a'));
    EXPECT_EQ(Text(packed->GetFileBank("Bin\\b.txt")), "b");
    // The 500 equal letters shrink by far more than the one-letter entry grows from its size
    // prefix and zlib framing.
    EXPECT_LT(ReadFile("packed.pak").size(), ReadFile("plain.pak").size());
}

}  // namespace
