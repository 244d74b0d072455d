// The editor's map files: numbered backups, a map built in the editor saved and loaded byte
// for byte, an interrupted save, opening what is no map, render blocks and the play command.
#include "editor_palette_fixture.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "tools/editor/map_file_commands.h"
#include "world/entity.h"
#include "world/map_functions.h"
#include "world/objects/note.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

// Binary mode keeps line ends as stored, so comparisons are exact to the byte. A file that cannot
// be opened reads as an empty string, which lets the play test poll for a file that does not exist
// yet.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditorMapFilesTest : public EditorPaletteFixture {
protected:
    void SetUp() override
    {
        EditorPaletteFixture::SetUp();
        // The backend takes its callbacks by position: notice, yes/no question, one left null
        // here, then the file requester. Each records its text and the last two answer from
        // members, so a test sets answerYes_ or chosenPath_ before the call that will ask.
        SetDialogBackend({[this](const std::string& text, bool) { notices_.push_back(text); },
                          [this](const std::string& text, bool) {
                              questions_.push_back(text);
                              return answerYes_;
                          },
                          nullptr,
                          [this](const std::string& title, const std::string&, bool, const std::string&) {
                              requests_.push_back(title);
                              return chosenPath_;
                          }});
    }
    void TearDown() override
    {
        // The callbacks hold a pointer to this fixture, so they have to be gone before it is
        // destroyed.
        SetDialogBackend({});
        EditorPaletteFixture::TearDown();
    }

    std::vector<std::string> notices_, questions_, requests_;
    // Empty is what a cancelled requester returns, and it is the state every test starts with.
    std::string chosenPath_;
    bool answerYes_ = false;
};

TEST_F(EditorMapFilesTest, EachSaveOfAnExistingFileLeavesTheNextBackup)
{
    TSessionFixture fixture(TextMap({TextLayer({"AB"})}));
    TEditorSession& s = fixture.Session;
    chosenPath_ = "yard.map";
    s.Map().Name = "first";
    // SaveMap(0) writes to the map's own path and falls back to the requester while there is none;
    // SaveMap(1) is Save As.
    ASSERT_TRUE(s.SaveMap(0));
    EXPECT_EQ(requests_, std::vector<std::string>{"Save map ..."}) << "an unnamed map asks for its path";
    EXPECT_EQ(FileType("yard.map.0.bak"), FILETYPE_NONE);
    std::vector<std::string> versions{ReadBytes("yard.map")};
    for (const char* name : {"second", "third", "fourth"}) {
        s.Map().Name = name;
        s.MarkModified();
        ASSERT_TRUE(s.SaveMap(0));
        versions.push_back(ReadBytes("yard.map"));
    }
    EXPECT_EQ(requests_.size(), 1u) << "a named map is saved without asking";
    // versions[0] is the first save, and each later save moves the file it replaces to the next
    // free number. So .0.bak holds "first", .1.bak "second" and .2.bak "third", while "fourth" is
    // only in yard.map.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(ReadBytes("yard.map." + std::to_string(n) + ".bak"), versions[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(FileType("yard.map.3.bak"), FILETYPE_NONE);
    // MarkModified ran before the last save, so a zero here shows that the save cleared the flag.
    EXPECT_EQ(s._mapModified, 0);

    // Save As always asks; a cancelled requester changes nothing.
    chosenPath_.clear();
    // The last save left the flag at 0; it is set again so that the cancelled Save As can be seen
    // to leave it alone.
    s.MarkModified();
    EXPECT_FALSE(s.SaveMap(1));
    EXPECT_EQ(s._mapURL, "yard.map");
    EXPECT_EQ(s._mapModified, 1);
}

TEST_F(EditorMapFilesTest, AFailedSaveIsReportedAndChangesNothing)
{
    TSessionFixture fixture(TextMap({TextLayer({"AB"})}));
    TEditorSession& s = fixture.Session;
    s._mapURL = "old.map";
    s.MarkModified();
    // The folder is missing, so the file cannot be created. The session must then keep old.map as
    // its path instead of taking over the one just chosen.
    chosenPath_ = "no such folder/yard.map";
    EXPECT_FALSE(s.SaveMap(1));
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find("Unable to save map"), std::string::npos);
    EXPECT_EQ(s._mapURL, "old.map");
    EXPECT_EQ(s._mapModified, 1);
}

TEST_F(EditorMapFilesTest, AnEditorBuiltMapRoundTripsByteForByte)
{
    TEditorPalette palette;
    palette.EnumObjects("Bin\\Objects", palette.TopObjects);
    TSessionFixture fixture(TextMap({TextLayer({"ABCD", "EFGH", "ABCD"})}));
    TEditorSession& s = fixture.Session;
    // In object mode a press on empty space places the selected palette entry and selects the new
    // object; the release ends the drag that the press began.
    s._editMode = EDIT_MODE_OBJECT;
    s._editLayer = 2;
    int x = 0;
    for (const auto& entry : palette.AllObjects) {
        // Folders, the script that does not compile and the one naming TMap have no TypeID, so
        // there is nothing to place for them.
        if (!entry->TypeID) continue;
        s._paletteSelection = entry;
        // Each press is 20 pixels right of the one before, at x = 20, 40, 60 and 80. A press that
        // hit an earlier object would select that one instead of placing another, and the count
        // below would fall short.
        s.UpdateMap({x += 20, 30, true});
        s.UpdateMap({x, 30, false});
    }
    // The selection is whatever was placed last, so this cast relies on the note being the last
    // placeable entry in AllObjects.
    auto note = std::dynamic_pointer_cast<TNote>(s._selectedObject);
    ASSERT_TRUE(note);
    note->_text = "Mind the gap";
    const std::size_t placed = EntityList.Count();
    ASSERT_EQ(placed, 4u) << "decal, lamp, spot and note";

    chosenPath_ = "built.map";
    ASSERT_TRUE(s.SaveMap(0));
    const std::string first = ReadBytes("built.map");
    s.OpenMap("built.map");
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(s._mapURL, "built.map");
    // Opening has to remove the session's entities before it loads the file's; otherwise the
    // shared EntityList would hold eight here instead of four.
    EXPECT_EQ(EntityList.Count(), placed);
    EXPECT_EQ(LayerText(*s.Map().Layer(0)), (std::vector<std::string>{"ABCD", "EFGH", "ABCD"}));
    // The reopened map goes back to the same path, so equal bytes mean that loading and saving
    // lost, added and reordered nothing that the file holds.
    ASSERT_TRUE(s.SaveMap(1));
    EXPECT_EQ(ReadBytes("built.map"), first);

    // The game (no editor) reads the same file; notes are editor-only and stay out.
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    // EntityList is shared by the whole process, which is why the editor's entities are disposed
    // before this load. The count then covers only what the game reads: 4 - 1 = 3, the decal, the
    // lamp and the spot.
    WorldServices().MapEditorRunning = 0;
    auto game = CreateMap();
    ASSERT_EQ(game->Load("built.map"), 1);
    EXPECT_EQ(EntityList.Count(), placed - 1);
    bool noteLoaded = false;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) { noteLoaded |= dynamic_cast<TNote*>(e.get()) != nullptr; });
    EXPECT_FALSE(noteLoaded);
}

TEST_F(EditorMapFilesTest, AnInterruptedSaveLeavesTheOldFile)
{
    // The map has 64 x 64 = 4096 tiles so that its file outgrows the 1024 bytes allowed below; a
    // map that fitted would save normally and the child would exit with 0.
    TSessionFixture fixture(TextMap({TextLayer(std::vector<std::string>(64, std::string(64, 'A')))}));
    std::ofstream("big.map", std::ios::binary) << "the old map";
    // The file size limit and the ignored signal apply to a whole process, so the save runs in a
    // child and the test process keeps its own settings.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may not grow past 1 KiB in here; the write fails instead of ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips destructors and exit handlers, so the child's copy of the fixture does not
        // clean up the folder that the parent still checks. Status 7 reports a refused save.
        _exit(fixture.Map->Save("big.map") == 1 ? 0 : 7);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status means something only after a normal exit; a child ended by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadBytes("big.map"), "the old map");
    // The exact listing also rules out a numbered backup: a save that fails leaves the folder as
    // it was.
    EXPECT_EQ(ReadDir("."), (std::vector<std::string>{"Bin", "big.map"})) << "no temporary file is left";
}

TEST_F(EditorMapFilesTest, OpeningWhatIsNoMapAsksOnceAndLeavesANewMap)
{
    TSessionFixture fixture(TextMap({TextLayer({"AB"})}));
    TEditorSession& s = fixture.Session;
    std::ofstream("notes.txt") << "hello";
    s._mapURL = "old.map";
    s.MarkModified();
    // The map has unsaved changes, so opening asks first; No discards them and the load goes
    // ahead.
    answerYes_ = false;
    s.OpenMap("notes.txt");
    EXPECT_EQ(questions_.size(), 1u);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], "Unable to load map, the file was either corrupted or unaccessable.");
    EXPECT_EQ(s._mapURL, "");
    EXPECT_EQ(s._mapModified, 0);
    EXPECT_EQ(GetMapLayerCount(s.Map()), EDITOR_LAYER_COUNT);
    // The session's path was old.map when the load began, so a save under the old name would show
    // up as this file.
    EXPECT_EQ(FileType("old.map"), FILETYPE_NONE) << "no empty map was written anywhere";

    // Without a path the requester asks; cancelling it keeps the map.
    s.MarkModified();
    questions_.clear();
    // chosenPath_ is still empty, so the requester counts as cancelled.
    s.OpenMap("");
    EXPECT_EQ(requests_.back(), "Open map ...");
    EXPECT_EQ(s._mapModified, 1);
}

TEST(EditorRenderBlocks, ColumnsAndRowsCoverTheMap)
{
    const auto one = MapRenderBlocks(300, 200, 300, 200);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Width, 300);
    // One pixel over the block width adds a second column that is just 1 wide, not a full block
    // reaching past the map.
    const auto two = MapRenderBlocks(301, 200, 300, 200);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].X, 300);
    EXPECT_EQ(two[1].Width, 1);
    // The width 500 splits into 300 + 200 and the height 450 into 200 + 200 + 50, giving 2 x 3
    // blocks. Index 1 is the second row of the first column, and index 2 its last row, 50 high.
    const auto grid = MapRenderBlocks(500, 450, 300, 200);
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid[1].Y, 200) << "rows inside columns";
    EXPECT_EQ(grid[2].Height, 50);
    EXPECT_TRUE(MapRenderBlocks(0, 10, 300, 200).empty());
}

TEST_F(EditorMapFilesTest, PlayStartsTheGameOnTheSavedMap)
{
    // A folder whose name a shell would misread: quotes and a command substitution.
    const std::string folder = (dir_.Path() / "my \"game\" $(x)").string();
    std::filesystem::create_directories(folder + "/Bin/Maps");
    const std::string game = folder + "/drovask";
    // The program started here is a shell script that writes each of its arguments on a line of
    // its own to args.txt beside itself. Its own name is not among them, so the recorded text
    // begins with -map.
    std::ofstream(game) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n";
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    // The ".." is resolved before the path is compared with the program folder, and what lies
    // under it becomes a pak:: path with backslashes. The map file need not exist for this.
    EXPECT_EQ(PlayMapArguments(game, folder, folder + "/Bin/../Bin/Maps/a.map"),
              (std::vector<std::string>{game, "-map", "pak::Bin\\Maps\\a.map"}));
    // A map elsewhere is played from its file, named by its full path.
    const std::string elsewhere = (std::filesystem::canonical(dir_.Path()) / "elsewhere.map").string();
    EXPECT_EQ(PlayMapArguments(game, folder, folder + "/../elsewhere.map"),
              (std::vector<std::string>{game, "-map", elsewhere}));
    // By its text the path through this link lies inside Bin, but the folder it leads to is
    // outside the program folder, so the full path is expected.
    std::filesystem::create_directory_symlink(dir_.Path(), folder + "/Bin/outside");
    EXPECT_EQ(PlayMapArguments(game, folder, folder + "/Bin/outside/elsewhere.map"),
              (std::vector<std::string>{game, "-map", elsewhere}))
        << "links are followed";

    TSessionFixture fixture(TextMap({TextLayer({"AB"})}));
    // SetUp gives ProgramFile a new value for each test but leaves ProgramFolder alone, so this
    // one has to be put back at the end.
    const std::string savedFolder = ProgramFolder();
    ProgramFile() = game;
    ProgramFolder() = folder;
    chosenPath_ = folder + "/Bin/Maps/play.map";
    fixture.Session.PlayMap();
    std::string args;
    // The game runs as a process of its own, so the test polls for up to 500 x 10 ms = 5 s. It
    // waits for the map's name and not just for the file, which may exist before anything is
    // written to it.
    for (int wait = 0; wait < 500 && args.find("play.map") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        args = ReadBytes(folder + "/args.txt");
    }
    EXPECT_EQ(args, "-map\npak::Bin\\Maps\\play.map\n");

    // A map saved outside the program folder plays too.
    DeleteFile(folder + "/args.txt");
    chosenPath_ = (dir_.Path() / "outside.map").string();
    // Save As moves the session to outside.map, so the next PlayMap uses that path.
    fixture.Session.SaveMap(1);
    notices_.clear();
    fixture.Session.PlayMap();
    // args still holds the first run's text, which does not contain "outside.map", so the file is
    // read at least once more.
    for (int wait = 0; wait < 500 && args.find("outside.map") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        args = ReadBytes(folder + "/args.txt");
    }
    EXPECT_EQ(args, "-map\n" + (std::filesystem::canonical(dir_.Path()) / "outside.map").string() + "\n");
    EXPECT_EQ(notices_, std::vector<std::string>{});
    ProgramFolder() = savedFolder;
}

}  // namespace
