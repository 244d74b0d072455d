/*
 * Unpacks data archives into a temporary folder and checks which entries reach the disk, then
 * takes RunProgram through two editor starts and a server start. The unpacking tests look at files
 * and captured log lines, while the start-up test records the dialogs shown and the modes entered.
 * Program paths, arguments and the dialog backend are global state, so that last test sets them
 * before RunProgram and resets the arguments and the backend at its end.
 */
#include "engine/app_args.h"
#include "engine/log_capture.h"
#include "engine/pak_file.h"
#include "engine/program_entry.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/temp_dir.h"
#include "tools/build_tools/bin_structure.h"
#include "tools/editor/data_archive_unpack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::shared_ptr<TBank> BankOf(const std::string& text)
{
    return std::make_shared<TBank>(std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that can't be opened reads as an empty string, so a missing entry shows up as a failed
// comparison.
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
    // The folder exists beforehand so that an entry climbing out of Bin would have somewhere to
    // land; otherwise its absence could merely mean a missing parent folder.
    CreateDir("outside");
    {
        auto pak = TPakFile::Create();
        pak->AddFile("Bin\\Config\\Tilesets\\yard.ini", BankOf("[Image]"));
        // Lower case and forward slashes are accepted too, but the file has to come out under
        // "Bin".
        pak->AddFile("bin/Maps/test.map", BankOf("DVMAP"));
        // Starts with the right folder and then leaves it, so looking at the prefix alone would
        // let it through.
        pak->AddFile("Bin\\..\\outside\\escaped.txt", BankOf("no"));
        pak->AddFile("..\\escaped.txt", BankOf("no"));
        pak->AddFile("/tmp/escaped.txt", BankOf("no"));
        pak->AddFile("Other\\note.txt", BankOf("no"));
        pak->AddFile("pak::Bin\\odd.txt", BankOf("no"));
        ASSERT_EQ(pak->Save("data/game.dat"), 1);
        // Disposed before unpacking, so the empty PakFileList at the end speaks for the archive
        // that UnpackDataArchive opened.
        pak->Dispose();
    }
    TLogCapture log;
    // Skipped entries do not make the unpacking fail.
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
    // One warning for each of the five entries whose content is "no".
    EXPECT_EQ(skipped, 5);
    EXPECT_EQ(PakFileList().Count(), 0u) << "the archive is closed again";
}

TEST(DataArchiveUnpack, AnUnreadableArchiveUnpacksNothing)
{
    TTempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // archive is read.
    std::ofstream("broken.dat") << "not an archive";
    TLogCapture log;
    EXPECT_FALSE(UnpackDataArchive("broken.dat"));
    EXPECT_EQ(FileType("Bin"), FILETYPE_NONE);
}

// A map author's program folder as the build makes it, without "Bin": the first editor start
// asks to unpack the shipped archive and says it did, and then nothing more. Later starts of
// the editor and of a server find every folder they expect.
TEST(DataArchiveUnpack, TheFirstEditorStartAsksTwiceThenNoStartAsksAgain)
{
    TTempDir dir;
    const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
    std::filesystem::create_directories("cfg");
    std::filesystem::create_directories("data");
    // copy_file does not create parent folders, which is why cfg and data are made first.
    for (const char* file : {"cfg/console.cfg", "cfg/drovask.ini", "cfg/drovask.editor.ini", "data/game.dat"})
        std::filesystem::copy_file(built / file, file);
    ProgramFile() = (dir.Path() / "drovask").string();
    ProgramFolder() = dir.Path().string();

    std::vector<std::string> dialogs;
    TDialogBackend answers;
    answers.notify = [&](const std::string& text, bool) { dialogs.push_back("notice: " + text); };
    answers.confirm = [&](const std::string& text, bool) {
        dialogs.push_back("question: " + text);
        return true;
    };
    // Both kinds of question are answered with yes and logged with the same prefix, so the checks
    // don't depend on which one is used.
    answers.proceed = [&](const std::string& text, bool) {
        dialogs.push_back("question: " + text);
        return 1;
    };
    SetDialogBackend(answers);
    std::vector<std::string> modesRun;
    TProgramHooks hooks;
    // Validation and unpacking are the real functions; the editor and game hooks only note that
    // they were reached.
    hooks.ValidateBinStructure = ValidateBinStructure;
    hooks.UnpackArchive = UnpackDataArchive;
    hooks.RunEditor = [&] { modesRun.push_back("editor"); };
    hooks.RunGame = [&] { modesRun.push_back("game"); };

    AppArgs() = {ProgramFile(), "-editor"};
    RunProgram(hooks);
    // Stops here on a wrong count, because the next checks index both entries.
    ASSERT_EQ(dialogs.size(), 2u) << ::testing::PrintToString(dialogs);
    EXPECT_EQ(dialogs[0].rfind("question: Unable to initialize game editor, the 'Bin/' directory is missing.", 0), 0u);
    EXPECT_EQ(dialogs[1], "notice: Pak file was successfully unpacked and a new 'Bin/' directory was created. game "
                          "editor can now start.");
    EXPECT_EQ(modesRun, std::vector<std::string>{"editor"});
    for (const std::string& folder : ExpectedBinFolders()) EXPECT_EQ(FileType(folder), FILETYPE_DIR) << folder;

    // Only the dialogs are cleared; modesRun keeps growing, so the final list covers all three
    // starts.
    dialogs.clear();
    // The arguments still hold "-editor", making this the second editor start, now with Bin in
    // place.
    RunProgram(hooks);
    AppArgs() = {ProgramFile(), "-server", "1"};
    RunProgram(hooks);
    // The callbacks refer to the local dialogs vector and must not be called once it is gone, so
    // an empty backend replaces them.
    SetDialogBackend({});
    SetDialogsHeadless(false);
    EXPECT_EQ(dialogs, std::vector<std::string>{});
    EXPECT_EQ(modesRun, (std::vector<std::string>{"editor", "editor", "game"}));
    AppArgs().clear();
}

}  // namespace
