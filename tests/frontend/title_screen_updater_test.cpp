// The self-update on the title screen, drawn on the recording device: the status line and
// the progress bar while the release downloads, then the announcement box, whose "Ok" hands
// over to the updater and ends the program.
#include "engine/core/game_engine.h"
#include "engine/states/main_menu_state.h"
#include "frontend/menus/start_menu_screen.h"
#include "frontend/menus/title_screen_services.h"
#include "frontend/menus/title_screen_updater.h"
#include "menu_test_support.h"
#include "net/python_http_server.h"
#include "net/update_archives.h"
#include "net/updater.h"
#include "support/deadlines.h"

#include <chrono>
#include <thread>

namespace {

// A shell script that leaves a marker file in its working folder, which shows that the program
// handed over to was really run. Its bytes are registered by pointer in SetUp, and as a
// namespace-scope constant it outlives every test.
const std::string STAND_IN_UPDATER = "#!/bin/sh\necho handed over > updater-started.marker\n";

// Serves a signed release from a local web server and points the available update at it. The
// update location, version, key and services are global, so TearDown puts each of them back to
// empty.
class TitleScreenUpdaterTest : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        TitleScreenServices() = TTitleScreenServices();
        TMainMenuState::ResetMedia();
        TMainMenuState::LoadMedia();
        WireTitleScreenUpdater();
        // Records the exit status instead of ending the process, so the test can go on and check
        // what the hand-over left behind.
        UpdaterServices().EndProgram = [this](int status) { endings.push_back(status); };
        // The archive is signed with the private half of the pair whose public half is installed
        // here; a key from another pair would not match the signature.
        const TUpdateKeyPair keys = MakeUpdateKeyPair();
        UpdatePublicKey() = keys.Public;
        IncbinRegister("Updater\\Updater", reinterpret_cast<const uint8_t*>(STAND_IN_UPDATER.data()),
                       STAND_IN_UPDATER.size());
        // Large enough to take several frames at the downloader's 1 MiB a frame.
        archive = UpdateArchiveBytes({{"Drovask", "#!/bin/sh\n"}, {"data\\game.dat", std::string(2500000, 'd')}}, 324);
        // The payload of 2,500,000 bytes is about 2.38 MiB, which the status line shows as 2.4MB
        // and which needs three frames at 1 MiB each.
        WriteWholeFile("www/release", archive);
        WriteWholeFile("www/release.sig", SignedBy(archive, keys.Private));
        web = std::make_unique<TPythonHttpServer>((dir_.Path() / "www").string());
        ASSERT_TRUE(web->Running());
        AvailableUpdateLocation = web->Url("/release");
        AvailableUpdateVersion = 324;
    }
    void TearDown() override
    {
        web.reset();
        AvailableUpdateLocation.clear();
        AvailableUpdateVersion = 0;
        UpdaterServices() = TUpdaterServices{};
        UpdatePublicKey().clear();
        TitleScreenServices() = TTitleScreenServices();
        TMainMenuState::ResetMedia();
        TMenuTest::TearDown();
    }
    // Gives an empty text both when no dialog is open and when the open one is not a message box.
    static std::string ShownBoxText()
    {
        const auto box = std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog);
        return box ? box->Text : "";
    }

    std::unique_ptr<TPythonHttpServer> web;
    std::string archive;
    std::vector<int> endings;
};

TEST_F(TitleScreenUpdaterTest, StatusLineAndProgressThenTheAnnouncementWhoseOkHandsOver)
{
    GameEngine->_configFile->Profile_Username = "Bob";
    auto title = std::make_shared<TStartMenuScreen>();
    title->Activate(0);
    StepFor(720);
    title->BeginUpdate();
    ASSERT_NE(title->_updater, nullptr);
    EXPECT_EQ(title->_updateLabel->Text, "[o]Downloading Update File ...[/o]") << "until the first update";

    std::vector<std::string> lines;
    // Ends as soon as a dialog opens; the limit of 5000 passes turns a stalled download into a
    // failed check rather than a hang. Each pass also draws the screen, so the title has to render
    // throughout the download.
    for (int pass = 0; pass < 5000 && !TMenuScreen::ActiveDialog; ++pass) {
        Step();
        graphics_->Calls.clear();
        TMenuScreen::RenderActive();
        EXPECT_FALSE(graphics_->Calls.empty());
        // Only changes of the status text are kept, so three entries mean three different stages
        // of progress were shown.
        if (lines.empty() || lines.back() != title->_updateLabel->Text) lines.push_back(title->_updateLabel->Text);
    }
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_TRUE(line.find(" of 2.4MB (") != std::string::npos) << line;
    EXPECT_TRUE(lines.back().starts_with("Downloaded 2.4MB of 2.4MB (")) << lines.back();
    EXPECT_EQ(title->_updateProgBar->Text, "100 %");
    EXPECT_EQ(title->_updateProgBar->Value, 100.0f);

    EXPECT_EQ(ShownBoxText(),
              "Update for version 324 has been downloaded.\n\nGame will now restart to finish installation.\n\nPlease "
              "be patient, this may take a minute or so during which time nothing will happen!");
    EXPECT_EQ(TMenuScreen::CursorShown, 1) << "the cursor comes back for the box";
    // The download is already on disk, byte for byte, before the player answers the box.
    EXPECT_EQ(ReadWholeFile("updater.pak"), archive);
    StepFor(480);
    EXPECT_TRUE(endings.empty()) << "the box waits for the player";
    // The updater program must not be written out until "Ok" is pressed.
    EXPECT_FALSE(std::filesystem::exists("Updater"));

    Tap(32);
    Step();
    StepFor(480);
    EXPECT_EQ(endings, std::vector<int>{0});
    EXPECT_EQ(ReadWholeFile("Updater"), STAND_IN_UPDATER);
    // The execute bits matter: without them the written script could not be started as a program.
    EXPECT_EQ(std::filesystem::status("Updater").permissions(), std::filesystem::perms(0755));
    // The stand-in's shell makes the file before it writes the line, so the line is waited for.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(PROGRAM_START_DEADLINE_MS);
    // Compares the whole content instead of testing for the file, because an empty marker may
    // exist for a moment. If the deadline passes, the loop just ends and the check after it
    // reports the failure.
    while (ReadWholeFile("updater-started.marker") != "handed over\n" && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(ReadWholeFile("updater-started.marker"), "handed over\n");
}

}  // namespace
