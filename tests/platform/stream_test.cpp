/*
 * Checks reading and writing of typed values over files, growable banks and fixed memory, and the
 * opening of streams by name. A name may carry a scheme before "::", which the registered
 * factories are asked to serve; without one it is a file path. A failed open gives null, whereas a
 * typed read or write that cannot be completed throws. Tests that touch files create a TTempDir
 * first and then use relative names.
 */
#include "platform/stream.h"

#include "platform/filesystem.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>

namespace {

TEST(StreamTest, LittleEndianValuesRoundTripThroughFileAndBank)
{
    TTempDir dir;
    ASSERT_TRUE(CreateDir("sub"));
    auto bank = std::make_shared<TBank>();
    std::shared_ptr<TStream> streams[] = {WriteStream("sub\\values.bin"), TBankStream::Create(bank)};
    for (auto& out : streams) {
        ASSERT_TRUE(out);
        // The byte and the short have their top bits set, so reading them back as signed would
        // show. 1e-300 is too small for a float, so it needs the full double.
        out->WriteByte(0xFE);
        out->WriteShort(0xBEEF);
        out->WriteInt(-2);
        out->WriteLong(INT64_MIN + 5);
        out->WriteFloat(-1.5f);
        out->WriteDouble(1e-300);
        out->WriteLine("text");
        // Closed before the file is loaded, so that everything written has reached it.
        out->Close();
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadBytes("sub/values.bin", bytes));
    EXPECT_EQ(bytes, bank->Bytes);
    // The first byte is the 0xFE, so index 1 starts the short 0xBEEF, stored as EF BE.
    EXPECT_EQ(bytes[1], 0xEF) << "low byte first";

    for (auto in : {ReadStream("sub\\values.bin"), std::shared_ptr<TStream>(TBankStream::Create(bank))}) {
        ASSERT_TRUE(in);
        EXPECT_EQ(in->ReadByte(), 0xFE);
        EXPECT_EQ(in->ReadShort(), 0xBEEF);
        EXPECT_EQ(in->ReadInt(), -2);
        EXPECT_EQ(in->ReadLong(), INT64_MIN + 5);
        EXPECT_EQ(in->ReadFloat(), -1.5f);
        EXPECT_EQ(in->ReadDouble(), 1e-300);
        EXPECT_EQ(in->ReadLine(), "text");
        EXPECT_TRUE(in->Eof());
    }
}

TEST(StreamTest, ShortReadRaisesInsteadOfMakingUpValues)
{
    const uint8_t three[] = {1, 2, 3};
    TMemoryStream in(three, sizeof three);
    EXPECT_THROW(in.ReadInt(), TStreamReadException);
    // Each case seeks first, so none relies on where a failed read left the position.
    in.Seek(0);
    EXPECT_THROW(in.ReadString(4), TStreamReadException);
    in.Seek(0);
    // The length has to be checked against what is left before memory is reserved, or an
    // allocation error would be thrown instead.
    EXPECT_THROW(in.ReadString(int64_t{1} << 60), TStreamReadException) << "a huge length from bad data";
    in.Seek(1);
    EXPECT_EQ(in.ReadShort(), 0x0302);
    EXPECT_THROW(in.ReadByte(), TStreamReadException);
    // The raw Write reports how many bytes it took, here 0, while the typed write throws.
    EXPECT_EQ(in.Write(three, 1), 0) << "embedded bytes are read-only";
    EXPECT_THROW(in.WriteByte(1), TStreamWriteException);
}

TEST(StreamTest, ReadLineTakesLfAndCrlfAndTheRestAtTheEnd)
{
    const std::string text = "one\r\ntwo\n\r\nlast";
    TMemoryStream in(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
    std::vector<std::string> lines;
    while (!in.Eof()) lines.push_back(in.ReadLine());
    // The bare line break gives an empty line, and the last line counts though nothing ends it.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
}

TEST(StreamTest, BankStreamGrowsItsSharedBankWhenWrittenPastTheEnd)
{
    auto bank = TBank::Create(2);
    auto stream = TBankStream::Create(bank);
    // Seeking beyond the end is refused; the bank grows by writing.
    EXPECT_EQ(stream->Seek(3), -1);
    EXPECT_EQ(stream->Seek(1), 1);
    // Four bytes written at position 1 overwrite the second byte and add three, so the size
    // becomes 1 + 4 = 5.
    stream->WriteInt(0x04030201);
    EXPECT_EQ(bank->Bytes, (std::vector<uint8_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(stream->Size(), 5);
    EXPECT_TRUE(stream->Eof());
}

TEST(StreamTest, IncbinNamesMatchWithEitherSlashAndAnyCase)
{
    // Static, because the test never takes the registered entry out again.
    static const uint8_t data[] = {'h', 'i'};
    IncbinRegister("IncBin\\Menu\\Hello.txt", data, sizeof data);
    EXPECT_EQ(LoadText("incbin::incbin/menu/HELLO.TXT"), "hi");
    EXPECT_EQ(LoadText("INCBIN::IncBin\\Menu\\Hello.txt"), "hi");
    EXPECT_EQ(ReadStream("incbin::IncBin/Menu/Missing.txt"), nullptr);
    // Embedded data cannot be written, so no stream is given even though the name exists.
    EXPECT_EQ(WriteStream("incbin::IncBin/Menu/Hello.txt"), nullptr);
    EXPECT_EQ(ReadStream("nosuchscheme::x"), nullptr);
}

TEST(StreamTest, FactoriesAreAskedInOrderAndCanBeRemoved)
{
    struct TEchoFactory : TStreamFactory {
        std::string seen;
        std::shared_ptr<TStream> CreateStream(const std::string& url, const std::string& scheme, const std::string& path,
                                              bool, bool) override
        {
            // Null means the scheme is not served here, so that another factory can be asked.
            if (scheme != "echo") return nullptr;
            seen = url + "|" + path;
            return TBankStream::Create(std::make_shared<TBank>(std::vector<uint8_t>(path.begin(), path.end())));
        }
    };
    auto factory = std::make_shared<TEchoFactory>();
    RegisterStreamFactory(factory);
    // The scheme ends at the first "::", so a later one stays part of the path.
    EXPECT_EQ(LoadText("echo::a::b"), "a::b");
    EXPECT_EQ(factory->seen, "echo::a::b|a::b");
    UnregisterStreamFactory(factory.get());
    EXPECT_EQ(ReadStream("echo::x"), nullptr);
}

TEST(StreamTest, ReadWriteOpenKeepsAnExistingFileAndCreatesAMissingOne)
{
    TTempDir dir;
    // Saving does not create a missing folder.
    EXPECT_FALSE(SaveBytes("missing\\f.bin", "abcd", 4));
    ASSERT_TRUE(SaveBytes("f.bin", "abcd", 4));
    auto both = OpenStream("f.bin", true, true);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->ReadByte(), 'a');
    // Reading and writing share one position: a is read at 0, X replaces b at 1, and c comes next.
    // No seek is needed between them.
    both->WriteByte('X');
    EXPECT_EQ(both->ReadByte(), 'c');
    both->Close();
    EXPECT_EQ(LoadText("f.bin"), "aXcd");

    auto created = OpenStream("new.bin", true, true);
    ASSERT_TRUE(created);
    created->WriteString("xy");
    created->Seek(0);
    EXPECT_EQ(created->ReadString(2), "xy");
    // On Linux a folder can be opened for reading and fails only at the first read, so it has to
    // be recognised when opened.
    EXPECT_EQ(ReadStream("."), nullptr) << "a folder is not a file";
    EXPECT_EQ(LoadText("missing.txt"), "");
}

// Whether our descriptor open on path is closed when we start another program; false when
// none is open on it.
bool OpenCloseOnExec(const std::filesystem::path& path)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may be gone by the time its link is read; the error code keeps that from
        // throwing, and the empty result matches nothing.
        std::error_code gone;
        // The links hold full resolved paths, so the path asked for is resolved as well.
        if (std::filesystem::read_symlink(entry.path(), gone) != std::filesystem::canonical(path)) continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        // The file consists of name and value pairs, and the kernel writes the flags in octal.
        for (std::string name, value; info >> name >> value;)
            if (name == "flags:") return (std::stoul(value, nullptr, 8) & O_CLOEXEC) != 0;
    }
    return false;
}

// Every file is opened close-on-exec, so no program we start gets it, however started; a
// new file ("wbx") is made only where no file has the name, and one there is kept.
TEST(StreamTest, FilesAreClosedOnExecAndANewFileNeverReplacesOne)
{
    TTempDir dir;
    ASSERT_TRUE(SaveBytes("there.bin", "kept", 4));
    const struct {
        const char* mode;
        const char* path;
        bool opens;
    } cases[] = {
        {"rb", "there.bin", true},
        {"r+b", "there.bin", true},
        {"wb", "made.bin", true},
        {"wbx", "new.bin", true},
        {"wbx", "there.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.path);
        // Cleared so that EEXIST below can come only from this open.
        errno = 0;
        const auto stream = TFileStream::Open(c.path, c.mode);
        ASSERT_EQ(stream != nullptr, c.opens);
        if (stream) EXPECT_TRUE(OpenCloseOnExec(c.path));
        else EXPECT_EQ(errno, EEXIST);
    }
    // Neither opening for update nor the refused "wbx" may have emptied the file.
    EXPECT_EQ(LoadText("there.bin"), "kept");
}

}  // namespace
