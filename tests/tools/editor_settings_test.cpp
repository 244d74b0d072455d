/*
 * Checks how the editor finds, loads and saves its settings. Values start as the defaults of
 * TEditorINIFile, are replaced by the file and then by command line switches; TMapEditor works on
 * a copy of the program folder's file in the user's profile. Initialize makes that copy if there
 * is none, and Cleanup writes the settings back to it. The tests steer this through the
 * process-wide ProgramFile and AppArgs and through XDG_DATA_HOME, which have to be set before
 * Initialize runs.
 */
#include "engine/app_args.h"
#include "engine/log.h"
#include "engine/pak_stream_factory.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "support/temp_dir.h"
#include "support/x_server.h"
#include "tools/editor/editor_ini_file.h"
#include "tools/editor/map_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Keeps "\r\n" as stored, since the tests look for exact line ends; a missing file gives an empty
// text.
std::string ReadSettingsText(const std::string& path)
{
    std::ifstream in(NormalizePath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteSettingsText(const std::string& path, const std::string& text)
{
    const std::filesystem::path file(NormalizePath(path));
    // A bare name such as "appdata-file" has no folder to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A program folder named "drovask" as the working directory, with the application-data
// folder inside it and no audio.
class EditorSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEditorClasses();
        InstallPakStreamFactory();
        // The settings file takes its name from the program file: drovask gives
        // drovask.editor.ini.
        ProgramFile() = (dir_.Path() / "drovask").string();
        AppArgs() = {ProgramFile(), "-editor"};
        // Name and port differ from the built-in defaults, so a test can tell whether a value came
        // from this file or from the class.
        WriteSettingsText("cfg/drovask.editor.ini", "[Game]\nName=Yard Game\n[Audio]\nEnabled=0\n[Master]\nPort=1234\n"
                                           "[Tileset]\nURL=pak::Bin\\Config\\Tilesets\\yard.ini\n");
    }
    void TearDown() override { AppArgs().clear(); }

    std::string Profile() const { return (dir_.Path() / "appdata").string() + "/Drovask"; }
    std::string SettingsPath() const { return Profile() + "/cfg/drovask.editor.ini"; }

    TTempDir dir_;
    // Declared after dir_ because its initializer uses that folder; members are built in the order
    // of their declaration.
    TScopedEnv dataHome_{"XDG_DATA_HOME", (dir_.Path() / "appdata").string()};
};

TEST_F(EditorSettings, DefaultsAndTheirKeys)
{
    TEditorINIFile settings;
    EXPECT_EQ(settings.Game_Name, "Drovask");
    EXPECT_EQ(settings.Graphics_Driver, "opengl");
    EXPECT_EQ(settings.Audio_Driver, "audio");
    EXPECT_EQ(settings.Audio_Enabled, 1);
    EXPECT_EQ(settings.Log_Enabled, 0);
    EXPECT_EQ(settings.Log_File, ".log");
    EXPECT_EQ(settings.Tileset_URL, "");
    EXPECT_EQ(settings.Game_MasterServer, "http://localhost/master/master.php");
    EXPECT_EQ(settings.Master_Hostname, "localhost");
    EXPECT_EQ(settings.Master_Port, 57898);

    ASSERT_EQ(settings.Save("written.ini"), 1);
    const std::string text = ReadSettingsText("written.ini");
    // The part of a field's name before the underscore becomes the section and the rest the key,
    // both in lower case: Game_Name is saved as name under [game]. An empty value still gets its
    // line, as url= shows.
    for (const char* line : {"[game]\r\nname=Drovask", "[graphics]\r\ndriver=opengl", "[audio]\r\ndriver=audio",
                             "enabled=1", "[log]\r\nenabled=0", "file=.log", "[tileset]\r\nurl=\r\n",
                             "masterserver=http://localhost/master/master.php", "[master]\r\nhostname=localhost",
                             "port=57898"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(EditorSettings, SwitchesWinOverTheFileExceptForTheTileset)
{
    // The tileset is given both as a short switch and in the Section:Key form, and neither may
    // replace the file's value.
    AppArgs() = {ProgramFile(), "-editor", "-mstport", "6000", "-msthost", "master.test", "-tileset", "x.ini",
                 "Tileset:URL", "y.ini"};
    TEditorINIFile settings;
    settings.Load("cfg/drovask.editor.ini");
    EXPECT_EQ(settings.Master_Port, 6000);
    EXPECT_EQ(settings.Master_Hostname, "master.test");
    EXPECT_EQ(settings.Game_Name, "Yard Game") << "keys not switched keep the file's value";
    EXPECT_EQ(settings.Tileset_URL, "pak::Bin\\Config\\Tilesets\\yard.ini");
    // Compares two truths per field, so it fails both for a field that lost its switch and for a
    // Tileset_URL that gained one.
    for (const TField* field : TypeIdOf<TEditorINIFile>()->Fields())
        EXPECT_EQ(field->Meta("cmdline").empty(), field->Name == "Tileset_URL") << field->Name;
}

TEST_F(EditorSettings, FirstRunMakesTheProfileFolderAndCopiesTheSettings)
{
    TMapEditor editor;
    editor.Initialize();
    EXPECT_EQ(FileType(Profile() + "/cfg"), FILETYPE_DIR);
    // Equal bytes show a plain copy; a file written by Save would have lower-case keys and "\r\n"
    // line ends.
    EXPECT_EQ(ReadSettingsText(SettingsPath()), ReadSettingsText("cfg/drovask.editor.ini"));
    EXPECT_EQ(editor._configURL, SettingsPath());
    EXPECT_EQ(editor._configFile->Game_Name, "Yard Game");
    EXPECT_EQ(ApplicationTitle(), "Yard Game");
}

TEST_F(EditorSettings, AnExistingSettingsFileIsNeverOverwritten)
{
    // Written before Initialize, so the profile already has its settings. The capitals and the
    // bare "\n" would not survive a save, so the unchanged text below also shows that starting
    // does not rewrite the file.
    WriteSettingsText(SettingsPath(), "[Game]\nName=Mine\n[Audio]\nEnabled=0\n");
    TMapEditor editor;
    editor.Initialize();
    EXPECT_EQ(editor._configFile->Game_Name, "Mine");
    EXPECT_EQ(ReadSettingsText(SettingsPath()), "[Game]\nName=Mine\n[Audio]\nEnabled=0\n");
}

TEST_F(EditorSettings, CleanupSavesTheSettingsEachTimeItRuns)
{
    // This goes to the program folder, and the first start copies it to the profile with the log
    // switched on.
    WriteSettingsText("cfg/drovask.editor.ini", "[Audio]\nEnabled=0\n[Log]\nEnabled=1\nFile=editor.log\n");
    TMapEditor editor;
    editor.Initialize();
    EXPECT_TRUE(LogIsOpen());
    editor._configFile->Game_Name = "First";
    editor.Cleanup();
    EXPECT_FALSE(LogIsOpen());
    EXPECT_NE(ReadSettingsText(SettingsPath()).find("name=First"), std::string::npos);
    editor._configFile->Game_Name = "Second";
    // The second Cleanup runs with the log already closed and must still save the changed name.
    editor.Cleanup();
    EXPECT_NE(ReadSettingsText(SettingsPath()).find("name=Second"), std::string::npos);
    EXPECT_NE(ReadSettingsText("editor.log").find("Cleaning up game engine."), std::string::npos);
}

// A master port that is no port leaves the mod builder without a master, for the reason the
// editor gives then (the switch or the file to change), and a refused switch is never saved:
// the file keeps what it held, its own refused text too, for the author to change there.
TEST_F(EditorSettings, ARefusedMasterPortIsHeldForTheModBuilderAndNotSaved)
{
    // In the first case the switch is out of range, so the file's 1234 has to survive the save. In
    // the second the file's own text is no number, and it has to come back as 12x instead of as
    // some parsed value.
    const struct {
        std::string file;
        std::vector<std::string> switches;
        std::string refusal;
        std::string saved;
    } cases[] = {
        {"[Master]\nPort=1234\n", {"-mstport", "99999"}, "Master:Port (-mstport) is 99999", "port=1234"},
        {"[Master]\nPort=12x\n", {}, "Master:Port in " + SettingsPath() + " is '12x'", "port=12x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Written straight to the profile, so Initialize finds a settings file and copies nothing
        // over it.
        WriteSettingsText(SettingsPath(), "[Audio]\nEnabled=0\n" + c.file);
        AppArgs() = {ProgramFile(), "-editor"};
        AppArgs().insert(AppArgs().end(), c.switches.begin(), c.switches.end());
        TMapEditor editor;
        editor.Initialize();
        EXPECT_EQ(editor._masterPortRefusal, c.refusal + ", which is not a port: a port is a number from 1 to 65535.");
        editor.Cleanup();
        const std::string saved = ReadSettingsText(SettingsPath());
        const auto master = saved.find("[master]\r\n");
        ASSERT_NE(master, std::string::npos) << saved;
        // The search starts at [master] and includes both line ends, so neither another section's
        // port nor a longer value such as port=12345 can match.
        EXPECT_NE(saved.find("\r\n" + c.saved + "\r\n", master), std::string::npos) << saved;
    }
}

TEST_F(EditorSettings, ExecutableExtensionIsDroppedFromTheSettingsName)
{
    // Only the extension differs from the usual program file, so the same settings path is
    // expected.
    ProgramFile() = (dir_.Path() / "drovask.bin").string();
    TMapEditor editor;
    editor.Initialize();
    EXPECT_EQ(editor._configURL, SettingsPath());
}

void InitializeEditor()
{
    TMapEditor editor;
    editor.Initialize();
    // Reached only if Initialize returns; exit code 0 then fails the expected code 1.
    std::exit(0);
}

using EditorSettingsDeathTest = EditorSettings;

TEST_F(EditorSettingsDeathTest, FatalLinesEndTheStart)
{
    // This style runs the test program again for each death test, and the child repeats the steps
    // above the checked statement in its own process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches its pattern against what the child writes to standard error, so the
    // fatal text must not wait in a dialog box.
    SetDialogsHeadless(true);
    // Without the program folder's file the first start has nothing to copy to the profile.
    DeleteFile("cfg/drovask.editor.ini");
    EXPECT_EXIT(InitializeEditor(), testing::ExitedWithCode(1),
                "Failed to copy default configuration file to profile directory: .*drovask\\.editor\\.ini");

    // A file already has the name of the cfg folder, so the folder cannot be created.
    WriteSettingsText(Profile() + "/cfg", "a file where the folder belongs");
    EXPECT_EXIT(InitializeEditor(), testing::ExitedWithCode(1),
                "Failed to create new profile config directory: .*/appdata/Drovask/cfg");

    WriteSettingsText("appdata-file", "");
    // The data folder is now a regular file, so no profile folder can be made below it.
    TScopedEnv blocked("XDG_DATA_HOME", (dir_.Path() / "appdata-file").string());
    EXPECT_EXIT(InitializeEditor(), testing::ExitedWithCode(1), "Failed to create new profile directory: ");
}

}  // namespace
