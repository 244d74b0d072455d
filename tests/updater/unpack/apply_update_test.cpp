// The updater's run in a temporary game folder, its waits and the game's start replaced:
// what it writes, prints and refuses, and its exit status.
#include "engine/pak_file.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "updater/apply_update.h"
#include "updater/updater_actions.h"

#include "support/file_bytes.h"
#include "support/folder_snapshot.h"
#include "support/pak_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder outside the game folder, for links that lead out of it.
class TOutsideFolder {
public:
    TOutsideFolder()
    {
        // mkdtemp writes the unique suffix over the six X's in the buffer it is given and creates
        // the folder, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "drovask-outside-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TOutsideFolder()
    {
        // The error_code overload reports instead of throwing; an exception leaving a destructor
        // would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Splits at "\n" only, so a "\r" before it stays at the end of its line, and the tests below
// compare it. A final "\n" adds no empty line, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returns void because ASSERT needs it. A failed ASSERT leaves only this helper: the test is
// marked as failed but goes on, without an archive having been written.
void WriteArchive(const fs::path& path, const TPakEntries& entries, int compressed = 0)
{
    const std::string bytes = PakArchiveBytes(entries, "324", compressed);
    ASSERT_FALSE(bytes.empty());
    WriteWholeFile(path, bytes);
}

// Replaces the updater's Wait and StartDetached actions with recorders, so that a run in the test
// process neither sleeps nor starts the game. The replacements are global and capture the fixture,
// so TearDown has to put the defaults back before the fixture goes.
class ApplyUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClockSource([this] { return clock_; });
        // A wait moves the fake clock by its own length, so code that reads the clock afterwards
        // sees the time as passed: from 5000, a wait of 2000 leaves it at 7000.
        UpdaterActions().Wait = [this](int ms) {
            waits_.push_back(ms);
            clock_ += ms;
        };
        // The result is read from the fixture at each call, so a test can make the start fail by
        // clearing startSucceeds_ after SetUp.
        UpdaterActions().StartDetached = [this](const std::string& path) {
            started_.push_back(path);
            return startSucceeds_;
        };
    }
    void TearDown() override
    {
        UpdaterActions() = DefaultUpdaterActions();
        SetClockSource(nullptr);
        // The pak list is global, so an archive left in it would be carried into the next test.
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
    }

    fs::path Folder() const { return dir_.Path(); }
    void WriteUpdate(const TPakEntries& entries) { WriteArchive(Folder() / "updater.pak", entries); }

    // Runs the updater, keeping its status and what it printed.
    std::vector<std::string> Run()
    {
        testing::internal::CaptureStdout();
        status_ = UpdaterMain();
        return SplitLines(testing::internal::GetCapturedStdout());
    }

    TTempDir dir_;
    int64_t clock_ = 5000;
    std::vector<int> waits_;
    std::vector<std::string> started_;
    bool startSucceeds_ = true;
    // Starts at neither 0 nor 1, the statuses the tests expect, so a check without a run fails.
    int status_ = -1;
};

// The one folder "Bin" was moved to: "Bin - " and the day as "%d %b %Y" in the C locale.
fs::path MovedBinFolder(const fs::path& folder)
{
    // regex_match wants the whole name to fit, so a plain "Bin" or a name with anything after the
    // year is passed over. Only the shape of the date is checked, so a run across midnight gives
    // the same answer.
    const std::regex name("Bin - [0-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4}");
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!std::regex_match(entry.path().filename().string(), name)) continue;
        EXPECT_TRUE(found.empty()) << "one moved folder";
        found = entry.path();
    }
    return found;
}

// One archive holds an entry for each ordinary case: folders still to be made, a folder in the
// way, an empty file, a file to replace, a name beginning with ".\" and the game itself. The
// output is compared whole, so an extra line, or a change of order, fails too.
TEST_F(ApplyUpdateTest, UnpacksOverTheFolderMovesBinAsideAndStartsTheGame)
{
    const std::string folder = Folder().string();
    // Makes "data" a folder with something in it, so the entry "data" can only be written once the
    // whole tree has been removed.
    WriteWholeFile(Folder() / "data/old/inside.txt", "a folder the update replaces by a file");
    WriteWholeFile(Folder() / "tool.sh", "old tool");
    // 0700 differs from the 0755 expected of the new Drovask file below, so a kept mode can be
    // told from a freshly given one.
    fs::permissions(Folder() / "tool.sh", fs::perms(0700));
    WriteWholeFile(Folder() / "Bin/Config/loose.ini", "a developer's loose data");
    const std::string big(12000, 'x');
    WriteUpdate({{"one\\two\\deep.txt", "two folders down"},
                 {"data", "now a file"},
                 {"empty.txt", ""},
                 {"tool.sh", "new tool"},
                 {".\\big.bin", big},
                 {"Drovask", "#!/bin/sh\n"}});

    const auto lines = Run();
    EXPECT_EQ(status_, 0);
    // Names are printed with slashes and without the leading "./". The "Deleting" line is expected
    // after each entry, even where nothing stood before, while "Creating directory" comes only
    // where a folder was lacking. Moving "Bin" prints nothing.
    const std::vector<std::string> expected{"Loading Update: " + folder + "/updater.pak",
                                            "Unpacking: one/two/deep.txt",
                                            "- Creating directory: one/two",
                                            "- Deleting pre-existing file ...",
                                            "Unpacking: data",
                                            "- Deleting pre-existing file ...",
                                            "Unpacking: empty.txt",
                                            "- Deleting pre-existing file ...",
                                            "Unpacking: tool.sh",
                                            "- Deleting pre-existing file ...",
                                            "Unpacking: big.bin",
                                            "- Deleting pre-existing file ...",
                                            "Unpacking: Drovask",
                                            "- Deleting pre-existing file ...",
                                            "Starting up: " + folder + "/Drovask"};
    EXPECT_EQ(lines, expected);

    EXPECT_EQ(ReadWholeFile(Folder() / "one/two/deep.txt"), "two folders down");
    ASSERT_TRUE(fs::is_regular_file(Folder() / "data"));
    EXPECT_EQ(ReadWholeFile(Folder() / "data"), "now a file");
    ASSERT_TRUE(fs::is_regular_file(Folder() / "empty.txt"));
    EXPECT_EQ(fs::file_size(Folder() / "empty.txt"), 0u);
    EXPECT_EQ(ReadWholeFile(Folder() / "big.bin"), big);
    EXPECT_EQ(ReadWholeFile(Folder() / "tool.sh"), "new tool");
    EXPECT_EQ(fs::status(Folder() / "tool.sh").permissions(), fs::perms(0700)) << "a replaced file keeps its mode";
    EXPECT_EQ(fs::status(Folder() / "Drovask").permissions(), fs::perms(0755));

    EXPECT_FALSE(fs::exists(Folder() / "Bin"));
    const fs::path movedBin = MovedBinFolder(Folder());
    ASSERT_FALSE(movedBin.empty());
    EXPECT_EQ(ReadWholeFile(movedBin / "Config/loose.ini"), "a developer's loose data");
    EXPECT_TRUE(fs::exists(Folder() / "updater.pak")) << "the game removes it at its next start";
    for (const auto& entry : fs::recursive_directory_iterator(Folder()))
        EXPECT_EQ(entry.path().string().find(".update-part"), std::string::npos) << entry.path();

    // Both the number and the order of the waits are fixed. Together they move the fake clock from
    // 5000 to 8500.
    EXPECT_EQ(waits_, (std::vector<int>{2000, 500, 1000}));
    EXPECT_EQ(started_, std::vector<std::string>{folder + "/Drovask"});
}

// All the names are tried in one folder, one archive after the other. That works because a refused
// archive must leave the folder as it was, which the two snapshots check each time.
TEST_F(ApplyUpdateTest, HostileNamesStopTheUpdateBeforeAnythingIsWritten)
{
    TOutsideFolder outside;
    WriteWholeFile(outside.Path() / "secret.txt", "outside the game folder");
    struct THostileName {
        std::string stored;
        std::string refusal;
    };
    // The refusal shows the stored name with its backslashes turned into slashes. For "a\..\..\x"
    // the depth goes 1, 0, -1, so it leaves the folder although it begins inside it.
    const THostileName cases[] = {
        {"..", "Refused to unpack \"..\": it climbs out of its folder. Nothing was changed."},
        {"/tmp/drovask-absolute.txt", "Refused to unpack \"/tmp/drovask-absolute.txt\": it is an absolute path. Nothing was changed."},
        {"a\\..\\..\\x", "Refused to unpack \"a/../../x\": it climbs out of its folder. Nothing was changed."},
        {".", "Refused to unpack \".\": it names no file. Nothing was changed."},
        {"", "Refused to unpack \"\": it names no file. Nothing was changed."},
        {"linked\\x.txt", "Refused to unpack \"linked/x.txt\": it leads outside the game folder. Nothing was changed."},
        {"secret-link", "Refused to unpack \"secret-link\": it leads outside the game folder. Nothing was changed."},
        {"broken\\x.txt", "Refused to unpack \"broken/x.txt\": it passes through a broken link. Nothing was changed."},
        {"itself", "Refused to unpack \"itself\": it names the game folder itself. Nothing was changed."},
        {"data\\", "Refused to unpack \"data/\": it names no file. Nothing was changed."},
        {"data\\.", "Refused to unpack \"data/.\": it names no file. Nothing was changed."},
    };
    fs::create_directory_symlink(outside.Path(), Folder() / "linked");
    fs::create_symlink(outside.Path() / "secret.txt", Folder() / "secret-link");
    // The target does not exist, so there is no real place to compare with the game folder; the
    // expected refusal therefore differs from that of the two links above.
    fs::create_symlink(outside.Path() / "not-yet", Folder() / "broken");
    // This link stays inside the game folder, so the test for leading outside does not catch it;
    // it needs a refusal of its own.
    fs::create_directory_symlink(Folder(), Folder() / "itself");
    WriteWholeFile(Folder() / "first.txt", "old");
    for (const THostileName& c : cases) {
        // A harmless entry comes first: it must not be written either.
        WriteUpdate({{"first.txt", "new"}, {c.stored, "hostile"}, {"Drovask", "#!/bin/sh\n"}});
        // Taken after WriteUpdate, since updater.pak itself differs from case to case, and before
        // the run.
        const auto before = SnapshotFolder(Folder());
        const auto outsideBefore = SnapshotFolder(outside.Path());
        started_.clear();
        const auto lines = Run();
        EXPECT_EQ(status_, 1) << c.stored;
        // The loading line and the refusal printed twice. No "Unpacking:" line may appear, not
        // even for first.txt, and the indexes below need all three lines.
        ASSERT_EQ(lines.size(), 3u) << c.stored;
        EXPECT_EQ(lines[1], c.refusal);
        EXPECT_EQ(lines[2], c.refusal + "\r") << "and again as the platform notice prints it";
        EXPECT_EQ(SnapshotFolder(Folder()), before) << c.stored;
        EXPECT_EQ(SnapshotFolder(outside.Path()), outsideBefore) << c.stored;
        // This path lies in neither of the two snapshots, so it is looked for directly.
        EXPECT_FALSE(fs::exists("/tmp/drovask-absolute.txt"));
        EXPECT_TRUE(started_.empty()) << "the game is not started after a failure";
    }
}

TEST_F(ApplyUpdateTest, FailuresEndWithTheirMessageAndStatusOne)
{
    struct TFailureCase {
        const char* name;
        std::function<void()> prepare;
        std::string message;
    };
    // The cases share the fixture and run in this order. What a case prepares is not undone, apart
    // from the archive: the last one leaves startSucceeds_ false, so a case that needs a working
    // start has to come before it.
    const TFailureCase cases[] = {
        {"no archive", [] {}, "Unable to complete update, update file could not be found!"},
        {"a folder part that is a file",
         [this] {
             WriteWholeFile(Folder() / "blocker", "a file where a folder should be");
             WriteUpdate({{"blocker\\x.txt", "new"}, {"Drovask", "#!/bin/sh\n"}});
         },
         "Failed to access file: blocker/x.txt."},
        {"an entry that does not decompress",
         [this] {
             // Stored compressed, so that the spoilt bytes break the decompression of the entry
             // and do not merely change its text.
             WriteArchive(Folder() / "updater.pak", {{"x.txt", std::string(4000, 'a')}}, 1);
             // Spoil the compressed bytes at the end of the data area.
             std::fstream file(Folder() / "updater.pak", std::ios::in | std::ios::out | std::ios::binary);
             // Opening for reading as well as writing keeps the file's content, which writing
             // alone would cut to nothing. The stream closes when the lambda returns, so the bytes
             // are on file before the updater reads them.
             file.seekp(-8, std::ios::end);
             file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
         },
         "An exception occured while attempting to update:\n\nThe entry \"x.txt\" could not be read from the update "
         "file."},
        {"the game does not start",
         [this] {
             startSucceeds_ = false;
             WriteUpdate({{"Drovask", "#!/bin/sh\n"}});
         },
         "Unable to start " + Folder().string() + "/Drovask."},
    };
    for (const TFailureCase& c : cases) {
        // Removes the archive of the case before. In the first turn there is none, which
        // fs::remove answers with false rather than an exception, and the first case then runs
        // without one.
        fs::remove(Folder() / "updater.pak");
        c.prepare();
        // The raw text is kept instead of calling Run, since one of the messages has line breaks
        // inside it and would be split up.
        testing::internal::CaptureStdout();
        status_ = UpdaterMain();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status_, 1) << c.name;
        // The message is printed twice, the second time ending in "\r\n". Only the end of the
        // output is compared, so the lines before it may differ between cases.
        EXPECT_TRUE(printed.ends_with(c.message + "\n" + c.message + "\r\n")) << c.name << ":\n" << printed;
    }
}

TEST_F(ApplyUpdateTest, AWriteThatMakesNoProgressLeavesTheOldFileWhole)
{
    WriteWholeFile(Folder() / "big.bin", "the old file");
    // The order matters: small.txt is done before the failure, and Drovask comes after it. The
    // 65536 bytes of big.bin are four times the limit set below, so its first part can still be
    // written.
    WriteUpdate({{"small.txt", "fits"}, {"big.bin", std::string(64 * 1024, 'n')}, {"Drovask", "#!/bin/sh\n"}});
    // A file-size limit below the entry: each write past it moves nothing, as on a full disk.
    rlimit saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // an error that the updater can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, as a process without privileges could not raise a lowered
    // hard limit again.
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto lines = Run();
    // Limit and handler belong to the whole process, so they are put back before the checks, where
    // a failed ASSERT would leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(status_, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Failed to access file: big.bin.\r");
    EXPECT_EQ(ReadWholeFile(Folder() / "big.bin"), "the old file");
    EXPECT_FALSE(fs::exists(Folder() / "big.bin.update-part"));
    EXPECT_EQ(ReadWholeFile(Folder() / "small.txt"), "fits") << "what was unpacked before stays";
    EXPECT_TRUE(started_.empty());
}

// An unreadable archive is treated differently from an absent one: the absent one gives status 1
// in the failure cases above, while here the game is started and the status is 0.
TEST_F(ApplyUpdateTest, AnArchiveThatCannotBeReadStartsTheGameAsItIs)
{
    WriteWholeFile(Folder() / "updater.pak", "not an archive at all");
    WriteWholeFile(Folder() / "Drovask", "#!/bin/sh\n");
    const auto lines = Run();
    EXPECT_EQ(status_, 0);
    // At least one line has to come before the start line; its wording is left open.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Starting up: " + Folder().string() + "/Drovask");
    EXPECT_EQ(started_.size(), 1u);
}

// The program itself, copied into a game folder: its own folder is where it works, it
// refuses a hostile archive with status 1, and it links no library it has no use for.
TEST(UpdaterProgramTest, RefusesAHostileArchiveFromItsOwnFolder)
{
    TTempDir game;
    const fs::path updater = game.Path() / "Updater";
    fs::copy_file(DROVASK_UPDATER_EXE, updater);
    WriteArchive(game.Path() / "updater.pak", {{"..\\escaped.txt", "out"}});
    // Taken once both the program and the archive are in place, so that any difference afterwards
    // comes from the run.
    const auto before = SnapshotFolder(game.Path());
    // Started from elsewhere: the updater moves into its own folder.
    fs::current_path(fs::temp_directory_path());
    auto process = TProcess::Create({updater.string()});
    ASSERT_TRUE(process);
    std::string printed;
    // The output is read to its end before Wait, since a child held up by output that nobody reads
    // would not exit.
    for (std::string line; process->ReadOutputLine(line);) printed += line + "\n";
    EXPECT_EQ(process->Wait(), 1);
    fs::current_path(game.Path());
    const std::string refusal = "Refused to unpack \"../escaped.txt\": it climbs out of its folder. Nothing was changed.";
    // (Lines are read without their line ends.)
    EXPECT_EQ(printed, "Loading Update: " + game.Path().string() + "/updater.pak\n" + refusal + "\n" + refusal + "\n");
    EXPECT_EQ(SnapshotFolder(game.Path()), before);
    // The place "..\escaped.txt" would reach lies beside the game folder, where the snapshot does
    // not see it.
    EXPECT_FALSE(fs::exists(game.Path().parent_path() / "escaped.txt"));
}

TEST(UpdaterProgramTest, LinksNoWindowGraphicsSoundGuiNetworkOrHttpLibrary)
{
    auto ldd = TProcess::Create({"ldd", DROVASK_UPDATER_EXE});
    ASSERT_TRUE(ldd);
    std::string libraries;
    for (std::string line; ldd->ReadOutputLine(line);) libraries += line + "\n";
    ASSERT_EQ(ldd->Wait(), 0);
    // A check on the check: if ldd had printed nothing useful, the searches below would find no
    // unwanted name and pass.
    ASSERT_NE(libraries.find("libz.so"), std::string::npos) << libraries;
    // The names are searched as parts of the text, so "libpng" also finds a name with a version in
    // it, such as libpng16.so.
    for (const char* unwanted : {"libX11", "libXxf86vm", "libGL", "libGLEW", "libpng", "libopenal", "libvorbis",
                                 "libopenmpt", "libfltk", "libenet", "libcurl", "libxml2", "libsodium", "libsqlite3",
                                 "libssl"})
        EXPECT_EQ(libraries.find(unwanted), std::string::npos) << unwanted << " in\n" << libraries;
}

}  // namespace
