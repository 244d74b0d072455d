// A mod that a server demanded, downloaded from a local web server and installed, or
// refused with the old mod left as it was.
#include "engine/pak_file_api.h"
#include "engine/states/main_menu_state.h"
#include "frontend/menus/mod_install.h"
#include "frontend/menus/start_menu_screen.h"
#include "menu_test_support.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "platform/stream.h"
#include "support/web_server.h"

#include <algorithm>

namespace {

// Drives the title screen through a mod download from a child Python web server, then checks the
// files on disk, the message box and the restart request. SetUp fills the served folder, starts
// the server, builds base from the port it prints and puts an old mod in place. DownloadFrom
// answers the mod question and steps the menus until the downloader is gone; the tests then
// compare the disk with oldMod and newMod, which differ in the text of one entry.
class ModDownloadTest : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        SetConsoleEngine(console);
        TMainMenuState::ResetMedia();
        TMainMenuState::LoadMedia();
        CreateDir("served");
        oldMod = ModArchive("old");
        newMod = ModArchive("new");
        Serve("zombies.dvmod", newMod);
        // Six bytes that can be downloaded but are no archive, so the refusal has to come from a
        // check of the contents.
        Serve("page.dvmod", {'<', 'h', 't', 'm', 'l', '>'});
        server = TProcess::Create({"/usr/bin/python3", TestWebServerScript(), "served"});
        ASSERT_NE(server, nullptr);
        std::string port;
        // The first line the server prints is its port, so base can't be built before this
        // returns. It ends in a slash, and the tests append bare names to it.
        ASSERT_TRUE(server->ReadOutputLine(port));
        base = "http://127.0.0.1:" + port + "/";
        CreateDir("data/Mod", true);
        ASSERT_TRUE(SaveBytes("data/Mod/zombies.dvmod", oldMod.data(), oldMod.size()));
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion ended SetUp early, and server is still null if no
        // process was created.
        if (server) server->Terminate();
        SetConsoleEngine(nullptr);
        TMainMenuState::ResetMedia();
        TMenuTest::TearDown();
    }
    static std::vector<uint8_t> ModArchive(const std::string& text)
    {
        auto pak = CreatePakFile();
        pak->AddFile("Bin\\readme.txt", std::make_shared<TBank>(std::vector<uint8_t>(text.begin(), text.end())));
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(SavePakFile(*pak, "scratch.pak", 1, 0, ""), 1);
        pak->Dispose();
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(LoadBytes("scratch.pak", bytes));
        DeleteFile("scratch.pak");
        return bytes;
    }
    static void Serve(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(SaveBytes("served/" + name, bytes.data(), bytes.size()));
    }
    static std::vector<uint8_t> Read(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        LoadBytes(path, bytes);
        return bytes;
    }
    // Every file of the program folder outside the web server's own.
    std::vector<std::string> FilesOnDisk() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            const std::string path = std::filesystem::relative(entry.path(), dir_.Path()).string();
            // rfind from position 0 can match only at the start, so this drops the paths that
            // begin with served/ and no others.
            if (entry.is_regular_file() && path.rfind("served/", 0) != 0) files.push_back(path);
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // The title screen with "Yes" chosen on the mod question for this location, once the
    // question has gone and the download has run its course (or never started).
    Ref<TStartMenuScreen> DownloadFrom(const std::string& location)
    {
        TMenuScreen::ResetMenuSystem();
        GameEngine->_configFile->Profile_Username = "Bob";
        auto title = std::make_shared<TStartMenuScreen>();
        title->Activate(0);
        StepFor(720);
        title->DownloadModPrompt("zombies", location, "2");
        StepFor(224);
        Tap(32);
        Step();
        StepFor(464);
        // Bounded, so a download that hangs ends in a failed check and not in an endless loop: at
        // most 5000 passes, each with a pause that gives the server process time to answer. If the
        // downloader is already gone, the body is skipped.
        for (int pass = 0; pass < 5000 && title->_modDownloader; ++pass) {
            EXPECT_FALSE(title->Elements.Contains(title->_startButton.get())) << "no buttons while downloading";
            Step();
            Delay(1);
        }
        return title;
    }
    static std::string ShownBoxText()
    {
        // The cast gives null both for no dialog and for one of another type; the empty text then
        // fails the callers' checks.
        const auto box = std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog);
        return box ? box->Text : "";
    }

    std::shared_ptr<TRecordingConsoleEngine> console = std::make_shared<TRecordingConsoleEngine>();
    std::shared_ptr<TProcess> server;
    std::string base;
    std::vector<uint8_t> oldMod, newMod;
};

TEST_F(ModDownloadTest, DownloadedModReplacesTheOldOneAndTheGameRestarts)
{
    auto title = DownloadFrom(base + "zombies.dvmod");
    EXPECT_EQ(Read("data/Mod/zombies.dvmod"), newMod);
    EXPECT_EQ(Read("data/Mod/zombies.dvmod.old"), oldMod);
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"data/Mod/zombies.dvmod", "data/Mod/zombies.dvmod.old"}));
    ASSERT_NE(title->_restartMessageBox, nullptr);
    EXPECT_EQ(ShownBoxText(), "Mod has successfully been downloaded.\n\nGame will now be restarted to finish installation.");
    EXPECT_TRUE(title->Elements.Contains(title->_startButton.get())) << "the buttons are back";

    StepFor(224);
    Tap(32);
    Step();
    StepFor(464);
    EXPECT_EQ(console->launched, std::vector<std::vector<std::string>>{{ExecutablePath()}})
        << "the program's own executable, from an argument vector";
    EXPECT_EQ(console->closeRequests, 1);
}

TEST_F(ModDownloadTest, RefusedOrFailedDownloadsLeaveTheOldModAlone)
{
    struct TFailureCase {
        const char* name;
        std::string location;
        const char* told;  // part of the box's text
    };
    const char* const refused = "not a mod file on a web server";
    // The first four pass the check of the location and fail during the download or on its
    // contents; the last four are turned down for the location itself, hence the shared text.
    const TFailureCase cases[] = {
        {"not on the server", base + "missing.dvmod", "Unable to download the mod"},
        {"the server stops half way", base + "cut/zombies.dvmod", "Lost connection"},
        {"not a mod archive", base + "page.dvmod", "not a mod that can be installed"},
        {"larger than a mod may be", base + "big/zombies.dvmod", "larger than 256.0MB"},
        {"a name of \"..\"", base + "..", refused},
        {"a query", base + "zombies.dvmod?v=2", refused},
        {"ftp", "ftp://127.0.0.1/zombies.dvmod", refused},
        {"nothing", "", refused},
    };
    for (const auto& c : cases) {
        auto title = DownloadFrom(c.location);
        EXPECT_EQ(title->_modDownloader, nullptr) << c.name;
        EXPECT_NE(ShownBoxText().find(c.told), std::string::npos) << c.name << ": " << ShownBoxText();
        EXPECT_EQ(title->_restartMessageBox, nullptr) << c.name;
        EXPECT_TRUE(title->Elements.Contains(title->_startButton.get())) << c.name << ": the buttons are back";
        EXPECT_EQ(Read("data/Mod/zombies.dvmod"), oldMod) << c.name;
        // An exact list: neither a .old copy nor a partial download may remain. The cases share
        // one folder, so a leftover would also show up in the cases after it.
        EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{"data/Mod/zombies.dvmod"}) << c.name;
    }
    // The console is shared by the whole loop, so one check covers every case.
    EXPECT_TRUE(console->launched.empty());
}

}  // namespace
