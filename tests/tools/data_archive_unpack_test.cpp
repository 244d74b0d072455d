#include "engine/log_capture.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/temp_dir.h"
#include "tools/editor/data_archive_unpack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::shared_ptr<TBank> BankOf(const std::string& text)
{
    return std::make_shared<TBank>(std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadUnpackedFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(DataArchiveUnpack, WritesOnlyEntriesUnderBin)
{
    TTempDir dir;
    CreateDir("data");
    CreateDir("outside");
    {
        auto pak = TPakFile::Create();
        pak->AddFile("Bin\\Config\\Tilesets\\yard.ini", BankOf("[Image]"));
        pak->AddFile("bin/Maps/test.map", BankOf("DVMAP"));
        pak->AddFile("Bin\\..\\outside\\escaped.txt", BankOf("no"));
        pak->AddFile("..\\escaped.txt", BankOf("no"));
        pak->AddFile("/tmp/escaped.txt", BankOf("no"));
        pak->AddFile("Other\\note.txt", BankOf("no"));
        pak->AddFile("pak::Bin\\odd.txt", BankOf("no"));
        ASSERT_EQ(pak->Save("data/game.dat"), 1);
        pak->Dispose();
    }
    TLogCapture log;
    EXPECT_TRUE(UnpackDataArchive("data\\game.dat"));
    EXPECT_EQ(ReadUnpackedFile("Bin/Config/Tilesets/yard.ini"), "[Image]");
    EXPECT_EQ(ReadUnpackedFile("Bin/Maps/test.map"), "DVMAP") << "the top folder is spelled as the editor looks for it";
    EXPECT_EQ(FileType("outside/escaped.txt"), FILETYPE_NONE);
    EXPECT_EQ(FileType("../escaped.txt"), FILETYPE_NONE);
    EXPECT_EQ(FileType("Other"), FILETYPE_NONE);
    EXPECT_EQ(FileType("Bin/odd.txt"), FILETYPE_NONE);
    int skipped = 0;
    for (const auto& line : log.Lines())
        if (line.rfind("[WARNING]Skipped archive entry outside the 'Bin\\' folder: ", 0) == 0) ++skipped;
    EXPECT_EQ(skipped, 5);
    EXPECT_EQ(PakFileList().Count(), 0u) << "the archive is closed again";
}

TEST(DataArchiveUnpack, AnUnreadableArchiveUnpacksNothing)
{
    TTempDir dir;
    std::ofstream("broken.dat") << "not an archive";
    TLogCapture log;
    EXPECT_FALSE(UnpackDataArchive("broken.dat"));
    EXPECT_EQ(FileType("Bin"), FILETYPE_NONE);
}

}  // namespace
