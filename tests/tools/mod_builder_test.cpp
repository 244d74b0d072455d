// The mod builder against the real master program: a game archive written by our pak writer,
// a "Bin" folder with a changed, a new and an identical file and a ".svn" folder; the
// refusals; the chunks of the upload; a master that goes away in the middle of it.
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_file.h"
#include "net/game_info.h"
#include "net/master_messages.h"
#include "platform/bank.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "support/master_process.h"
#include "support/temp_dir.h"
#include "tools/mod_builder/build_mod_window.h"
#include "tools/mod_builder/mod_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

// Missing parent folders are made first, so the order in which a test writes its files doesn't
// matter; the path must have a folder part. The stream is a temporary, so the file is flushed and
// closed by the end of the statement and can be read or packed on the next line.
void WriteModFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string instead of failing. The upload test counts
// on this, because it starts reading the master's copy while that may still be absent or
// incomplete.
std::string ReadModFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::shared_ptr<TBank> ModBankOf(const std::string& text)
{
    auto bank = std::make_shared<TBank>();
    bank->Bytes.assign(text.begin(), text.end());
    return bank;
}

// The fixed seed gives the same bytes in each run. Such noise hardly shrinks under compression, so
// an archive that holds it stays about as large as the count asked for and needs a predictable
// number of upload chunks.
std::string NoiseBytes(std::size_t count)
{
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A program folder: the game archive, and a "Bin" that differs from it in two files.
class ModBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterMasterClasses();
        // The third name is lower case here, while the folder below holds "Bin/Graphics/Door.ini"
        // with the same text. The two count as identical only if the lookup in the archive ignores
        // case.
        auto game = TPakFile::Create();
        game->AddFile("Bin\\Same.txt", ModBankOf("same"));
        game->AddFile("Bin\\Changed.txt", ModBankOf("old"));
        game->AddFile("bin\\graphics\\door.ini", ModBankOf("[Image]"));
        std::filesystem::create_directories("data");
        ASSERT_EQ(game->Save("data/game.dat"), 1);
        game->Dispose();
        WriteModFile("Bin/Same.txt", "same");
        WriteModFile("Bin/Changed.txt", "new");
        WriteModFile("Bin/Graphics/Door.ini", "[Image]");
        WriteModFile("Bin/New/Shot.txt", "bang");
        // One path has ".svn" as a folder and the next has it as a file ending, so both forms must
        // be left out of the mod.
        WriteModFile("Bin/.svn/entries", "never packed");
        WriteModFile("Bin/New/old.svn", "never packed");
        // The editor's numbered map backups and files a save or download left behind.
        WriteModFile("Bin/Maps/yard.map.0.bak", "never packed");
        // Two digits and upper case letters: the backup pattern has to accept any length of number
        // and ignore case.
        WriteModFile("Bin/Maps/yard.map.12.BAK", "never packed");
        WriteModFile("Bin/Maps/yard.map.Xy12Ab.tmp", "never packed");
        WriteModFile("Bin/Config/drovask.ini.tmp", "never packed");
        WriteModFile("Bin/New/music.ogg.part", "never packed");
        // Notices are collected instead of shown, and each one must arrive with the serious flag
        // set. The callback captures the fixture, so TearDown has to remove it before the fixture
        // is destroyed.
        SetDialogBackend({[this](const std::string& text, bool serious) {
                              notices_.push_back(text);
                              EXPECT_TRUE(serious);
                          },
                          nullptr, nullptr});
    }
    void TearDown() override
    {
        SetDialogBackend({});
        // The master connection is global state; one left open by a test would still be there for
        // the next.
        TGameInfo::Disconnect();
    }

    // A master whose settings file lies beside it (a hard link of the program), so it takes
    // uploads into "mods".
    std::unique_ptr<TMasterProcess> StartMaster(bool takesMods)
    {
        // Separate folders give the two kinds of master their own settings, mods and database, so
        // both can run in one test. The hard link below can't be created twice, so a test may
        // start each kind only once.
        const std::string folder = (dir_.Path() / (takesMods ? "master" : "plain")).string();
        std::filesystem::create_directories(folder + "/mods");
        std::filesystem::create_hard_link(DROVASK_MASTER_EXE, folder + "/drovask-master");
        // Without this file the master has no mods folder to offer and grants no upload slot,
        // which is what the refusal test needs from its "plain" master.
        if (takesMods)
            WriteModFile(folder + "/drovask-master.ini", "[Master]\nMods_Internal=" + folder +
                                                             "/mods\nMods_External=http://127.0.0.1/mods\n");
        auto master = std::make_unique<TMasterProcess>(folder + "/master.db", folder + "/drovask-master");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(master->Started());
        return master;
    }
    TModBuilder Builder(int port)
    {
        TModBuilder builder;
        builder.MasterHost = "127.0.0.1";
        builder.MasterPort = port;
        // An empty pause keeps the upload from waiting between its chunks. The test of a lost
        // master replaces it with a callback of its own.
        builder.Pause = [](int) {};
        return builder;
    }

    TTempDir dir_;
    std::vector<std::string> notices_;
};

TEST_F(ModBuilderTest, DifferentFilesAreFoundThroughTheArchivesOwnLookupWithoutBackupsOrTemporaryFiles)
{
    auto game = TPakFile::Create();
    ASSERT_EQ(game->Load("data/game.dat"), 1);
    TModBuilder builder;
    std::vector<std::string> files;
    builder.FindDifferentFiles("Bin\\", *game, files);
    game->Dispose();
    // Sorted because the order in which the folder is walked is not part of what is tested.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Bin\\Changed.txt", "Bin\\New\\Shot.txt"}));
}

TEST_F(ModBuilderTest, TheUploadIsTheArchiveThatWasWritten)
{
    const auto master = StartMaster(true);
    TModBuilder builder = Builder(master->Port);
    // Build returns the download link, or an empty string after a failure; the first collected
    // notice then explains the failed assertion.
    const std::string link = builder.Build({"Ann", "Yard pack", "1.2", "yard.dvmod", ""});
    ASSERT_FALSE(link.empty()) << (notices_.empty() ? "" : notices_[0]);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the link.
    EXPECT_EQ(link.rfind("http://127.0.0.1/mods/", 0), 0u);
    EXPECT_TRUE(notices_.empty());
    TGameInfo::Disconnect();

    const std::string uploaded = (dir_.Path() / "master/mods" / StripDir(link)).string();
    // The master is another process and may still be writing when Build returns, so the comparison
    // is repeated for up to 200 x 10 ms, about 2 seconds, before the real check below.
    for (int wait = 0; wait < 200 && ReadModFile(uploaded) != ReadModFile("yard.dvmod"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadModFile(uploaded), ReadModFile("yard.dvmod"));
    auto mod = TPakFile::Create();
    ASSERT_EQ(mod->Load(uploaded), 1);
    EXPECT_EQ(mod->Compressed, 1);
    EXPECT_EQ(mod->Author, "Ann");
    EXPECT_EQ(mod->PakVersion, "1.2");
    // The uploaded archive carries its own link, so the builder must have received the link from
    // the master before it writes the file.
    EXPECT_EQ(mod->DownloadLocation, link);
    EXPECT_EQ(mod->FileCount(), 2);
    EXPECT_TRUE(mod->ContainsFile("Bin\\New\\Shot.txt"));
    mod->Dispose();
}

TEST_F(ModBuilderTest, EachRefusalIsANoticeAndNothingIsUploaded)
{
    const auto master = StartMaster(true);
    const auto plain = StartMaster(false);
    struct TRefusalCase {
        const char* Notice;
        std::function<void()> Arrange;
        int Port;
    };
    // Port 0 stands for the master that takes mods, a negative port for the plain one, and any
    // other value is used as it is. Port 1 is one where no master listens, so the connection
    // fails.
    const TRefusalCase cases[] = {
        {"Could not create connection to master server!", [] {}, 1},
        {"Could not build mod, game.dat dosen't exist!", [] { RenameFile("data/game.dat", "data/gone.dat"); }, 0},
        {"Could not build mod, Bin folder dosen't exist!", [] { RenameFile("Bin", "Gone"); }, 0},
        {"Unable to aquire upload slot on master server!", [] {}, -1},
        {"No differences found! Could not build mod file!",
         [] {
             WriteModFile("Bin/Changed.txt", "old");
             std::filesystem::remove_all("Bin/New");
         },
         0},
        {"Could not write the mod file 'no folder/yard.dvmod'!", [] {}, 0},
    };
    // The arrangements rename, delete or rewrite files, so each case works on folders that are
    // copied beforehand and put back afterwards. No case sees the changes of the one before it.
    for (const auto& c : cases) {
        const std::string saved = (dir_.Path() / "saved").string();
        std::filesystem::create_directories(saved);
        for (const char* part : {"Bin", "data"})
            std::filesystem::copy(part, saved + "/" + part, std::filesystem::copy_options::recursive);
        c.Arrange();
        notices_.clear();
        TModBuilder builder = Builder(c.Port == 0 ? master->Port : c.Port < 0 ? plain->Port : c.Port);
        // Only the notice about writing contains "write"; its case gets an output path in a folder
        // that doesn't exist.
        const std::string output = std::string(c.Notice).find("write") != std::string::npos ? "no folder/yard.dvmod" : "yard.dvmod";
        EXPECT_EQ(builder.Build({"Ann", "Yard pack", "1.2", output, ""}), "") << c.Notice;
        // Comparing the whole list also proves that a refusal gives exactly one notice, not a
        // second one from a later step.
        EXPECT_EQ(notices_, std::vector<std::string>{c.Notice});
        EXPECT_FALSE(MasterConnection) << "the connection is closed after " << c.Notice;
        // What the case left has to go before the saved folders are renamed back, since a rename
        // can't replace a folder that has files in it. Removing a folder that isn't there is no
        // error.
        std::filesystem::remove_all("Bin");
        std::filesystem::remove_all("data");
        std::filesystem::remove_all("Gone");
        for (const char* part : {"Bin", "data"}) std::filesystem::rename(saved + "/" + part, part);
        std::filesystem::remove_all(saved);
    }
    // A case that fails after its slot was granted may leave an empty file on the master, so the
    // sizes are checked and not the absence of files.
    for (const auto& file : std::filesystem::directory_iterator(dir_.Path() / "master/mods"))
        EXPECT_EQ(std::filesystem::file_size(file.path()), 0u) << "nothing was uploaded";
}

TEST_F(ModBuilderTest, AMasterLostDuringTheUploadIsANotice)
{
    // 64 KiB of noise fills about 16 chunks of 4096 bytes, so plenty is left to send when the
    // master stops at the second pause.
    WriteModFile("Bin/New/Noise.bin", NoiseBytes(64 * 1024));
    auto master = StartMaster(true);
    TModBuilder builder = Builder(master->Port);
    int chunks = 0;
    builder.Pause = [&](int ms) {
        EXPECT_EQ(ms, MOD_CHUNK_PAUSE_MS);
        if (++chunks == 2) master->Process->Terminate();
        // The short sleep gives the connection time to notice that the other end is gone before
        // the next chunk is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    EXPECT_EQ(builder.Build({"Ann", "Yard pack", "1.2", "yard.dvmod", ""}), "");
    EXPECT_EQ(notices_, std::vector<std::string>{"The connection to the master server was lost during the upload!"});
    EXPECT_FALSE(MasterConnection);
}

TEST(ModUploadChunks, ChunksOf4096WithTheLastOneCompleted)
{
    // 8193 bytes are two full chunks and one of a single byte, so 3. Exactly 4096 bytes must give
    // 1 chunk, with no empty one after it.
    for (const auto& [size, expected] : std::vector<std::pair<int, int>>{{4096, 1}, {8192, 2}, {8193, 3}, {10, 1}}) {
        auto bank = ModBankOf(NoiseBytes(static_cast<std::size_t>(size)));
        TBankStream stream(bank);
        std::vector<std::pair<std::string, int>> sent;
        EXPECT_TRUE(SendModChunks(
            stream, [] { return true; }, [&](TModLinkChunkMessage& m) { sent.emplace_back(NarrowToBytes(m.Data), m.Completed); },
            [](int64_t) {}));
        ASSERT_EQ(static_cast<int>(sent.size()), expected) << size;
        std::string joined;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            joined += sent[i].first;
            // Only the last chunk may carry the completed mark; one set earlier would end the file
            // too soon.
            EXPECT_EQ(sent[i].second, i + 1 == sent.size() ? 1 : 0);
        }
        EXPECT_EQ(joined, std::string(bank->Bytes.begin(), bank->Bytes.end()));
    }
}

TEST(BuildModFields, TheHintNamesEachShortFieldAndAsksForTheOutputFile)
{
    const std::string chooseOutput = "Choose the output file with the \"...\" button.";
    struct THintCase {
        const char *author, *description, *version, *output;
        std::vector<std::string> hint;
    };
    // The wording follows the number of short fields: one "needs", several "need ... each". Texts
    // are trimmed before counting, so " A " has one character. A missing output file adds a line
    // of its own after that.
    const THintCase cases[] = {
        {"Ann", "Yard pack", "1", "x.dvmod", {"Version needs at least 2 characters."}},
        {"", "", "", "", {"Author, Description and Version need at least 2 characters each.", chooseOutput}},
        {" A ", "Yard", "1.0", "", {"Author needs at least 2 characters.", chooseOutput}},
        {"Ann", "Y", " 1 ", "x.dvmod", {"Description and Version need at least 2 characters each."}},
        {"Ann", "Yard", "1.0", "", {chooseOutput}},
        // Characters, not bytes: "é" is one character in two bytes.
        {"Zoë", "é", "1.0", "x.dvmod", {"Description needs at least 2 characters."}},
        {"Zoë", "éé", "1.0", "x.dvmod", {}},
    };
    for (const THintCase& c : cases) {
        EXPECT_EQ(BuildModFieldsHint(c.author, c.description, c.version, c.output), c.hint)
            << c.author << "|" << c.description << "|" << c.version << "|" << c.output;
        // The two functions must agree: the fields are complete exactly when there is no hint.
        EXPECT_EQ(BuildModFieldsComplete(c.author, c.description, c.version, c.output), c.hint.empty());
    }
}

TEST(BuildModFields, EachTrimmedTextNeedsTwoCharacters)
{
    EXPECT_TRUE(BuildModFieldsComplete("Ann", "ab", "1.0", "x.dvmod"));
    EXPECT_FALSE(BuildModFieldsComplete("Ann", "a", "1.0", "x.dvmod"));
    // Four characters as typed, but one after trimming.
    EXPECT_FALSE(BuildModFieldsComplete("Ann", " a  ", "1.0", "x.dvmod"));
    EXPECT_FALSE(BuildModFieldsComplete("Ann", "ab", "1.0", ""));
    // The two-character rule counts after trimming, so " Al " passes. An output name without an
    // extension is accepted; the line above shows that an empty one is not.
    EXPECT_TRUE(BuildModFieldsComplete(" Al ", "ab", "10", "ab"));
}

}  // namespace
