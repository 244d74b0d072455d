// The game's side of the self-update against a local web server, with the clock stepped by
// the test: its start attempts, the download's status line, the check of the signature,
// and the hand-over to the updater with and without GUI.
#include "engine/core/game_engine.h"
#include "engine/text_format.h"
#include "net/updater.h"
#include "net/updater_signature.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/stream.h"
#include "update_archives.h"

#include "support/temp_dir.h"
#include "support/web_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A message box the test closes by hand.
class TRecordedBox : public TUpdaterMessageBox {
public:
    explicit TRecordedBox(std::string text) : Text(std::move(text)) {}
    bool Closed() const override { return closed; }
    std::string Text;
    // Set by the test to play the player's click; the updater sees it through Closed() on its next
    // frame.
    bool closed = false;
};

// The updater the game carries, here a script that leaves a marker where it was started.
const std::string FAKE_UPDATER = "#!/bin/sh\necho handed over > updater-started.marker\n";

// A port on 127.0.0.1 that nothing listens on.
int UnusedPort()
{
    // The port is left at 0, so bind picks a free one and getsockname tells which. The socket
    // never listens and is closed again, so a later connection to that number is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The updater runs as a process of its own, so its marker appears some time after the hand-over.
// Waits up to 200 times 25 ms, five seconds in all, and then reports whether the file is there.
bool WaitForFile(const fs::path& path)
{
    for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return fs::exists(path);
}

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keys_ = MakeUpdateKeyPair();
        // The key the game checks with is replaced by a fresh one, so archives signed with
        // keys_.Private pass here.
        UpdatePublicKey() = keys_.Public;
        // Registered by pointer and size; FAKE_UPDATER is a constant of the whole program, so its
        // bytes stay valid in every test.
        IncbinRegister("Updater\\Updater", reinterpret_cast<const uint8_t*>(FAKE_UPDATER.data()), FAKE_UPDATER.size());
        fs::create_directory("www");
        server_ = TProcess::Create({"/usr/bin/python3", TestWebServerScript(), "www"});
        ASSERT_TRUE(server_);
        std::string port;
        // The server's first output line is its port, so no fixed number has to be free on the
        // machine.
        ASSERT_TRUE(server_->ReadOutputLine(port));
        base_ = "http://127.0.0.1:" + port + "/";
        SetClockSource([this] { return clock_; });
        UpdaterServices().ShowMessage = [this](const std::string& text) {
            // The box is shared between the updater and boxes_, so the test can read its text and
            // close it while the updater watches the same object.
            boxes_.push_back(std::make_shared<TRecordedBox>(text));
            return boxes_.back();
        };
        // Records the status instead of ending the process, so control comes back to the updater
        // and then to the test.
        UpdaterServices().EndProgram = [this](int status) { endings_.push_back(status); };
        // Over a few of the downloader's 1 MiB steps, so the download takes several frames.
        archive_ = UpdateArchiveBytes({{"Drovask", "#!/bin/sh\n"}, {"data\\game.dat", std::string(3500000, 'd')}}, 324);
        Publish("release", archive_, SignedBy(archive_, keys_.Private));
    }
    void TearDown() override
    {
        // There is no server when SetUp stopped at its ASSERT, yet TearDown runs all the same.
        if (server_) server_->Terminate();
        // The services and the clock source hold lambdas that point at this fixture, so both are
        // put back before it goes. The key, the offered update and the open archives belong to the
        // whole program and would otherwise carry over into the next test.
        UpdaterServices() = TUpdaterServices{};
        SetClockSource(nullptr);
        UpdatePublicKey().clear();
        AvailableUpdateVersion = 0;
        AvailableUpdateLocation.clear();
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
    }

    static void Publish(const std::string& name, const std::string& archive, const std::string& signature)
    {
        WriteWholeFile("www/" + name, archive);
        // The signature lies beside its archive under the same name with ".sig" added.
        WriteWholeFile("www/" + name + ".sig", signature);
    }

    // A fresh self-update of the offered release, started as the title screen starts it.
    Ref<TUpdater> Start(const std::string& location, int version = 324)
    {
        // The offer is set before Run starts the update. Boxes and endings of an earlier run are
        // dropped, so a test that loops over cases can expect exactly one box in each round.
        AvailableUpdateLocation = location;
        AvailableUpdateVersion = version;
        boxes_.clear();
        endings_.clear();
        auto updater = std::make_shared<TUpdater>();
        // 0 runs with GUI, where the work is done by later calls of MainLoop; RunWithoutGui passes
        // 1.
        updater->Run(0);
        return updater;
    }

    // Frames until a message box is up (the clock a second further each frame that moved
    // bytes, so the speed is measured without a download ever seeming to stall); the status
    // lines seen on the way.
    std::vector<std::string> StepUntilBox(TUpdater& updater, std::vector<float>* progress = nullptr)
    {
        std::vector<std::string> statuses;
        // No offset is -1, so the first frame moves the clock as well.
        int32_t lastOffset = -1;
        // A box or an ending stops the loop. The frame limit keeps a stuck update from hanging the
        // test; the caller's check on boxes_ then fails.
        for (int frame = 0; frame < 100000 && boxes_.empty() && endings_.empty(); ++frame) {
            const int32_t offset = updater._downloader ? updater._downloader->DataOffset : 0;
            if (offset != lastOffset) clock_ += 1001;
            lastOffset = offset;
            updater.MainLoop();
            // A status is kept only when it differs from the one before, so frames that change
            // nothing add no line.
            if (statuses.empty() || statuses.back() != updater.CurrentStatus) statuses.push_back(updater.CurrentStatus);
            if (progress) progress->push_back(updater.CurrentProgress);
        }
        return statuses;
    }

    // The self-update run without GUI: what it printed before it ended the program.
    std::string RunWithoutGui(const std::string& location)
    {
        AvailableUpdateLocation = location;
        AvailableUpdateVersion = 324;
        auto updater = std::make_shared<TUpdater>();
        // Without GUI the whole update happens inside Run, with no frames to step, so its output
        // can be captured around this one call.
        testing::internal::CaptureStdout();
        updater->Run(1);
        return testing::internal::GetCapturedStdout();
    }

    static bool NothingSaved()
    {
        // www is the test's own directory; another entry here would be something the updater
        // wrote, such as updater.pak or Updater.
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename() != "www") return false;
        return true;
    }

    // Declared first, so it exists before SetUp creates www and is destroyed after the other
    // members.
    TTempDir dir_;
    TUpdateKeyPair keys_;
    std::shared_ptr<TProcess> server_;
    std::string base_;
    std::string archive_;
    // Milliseconds, moved by StepUntilBox alone; in tests that do not call it the updater's time
    // stands still.
    int64_t clock_ = 100000;
    std::vector<Ref<TRecordedBox>> boxes_;
    std::vector<int> endings_;
};

TEST_F(UpdaterTest, TenFailedStartsShowTheStartErrorAndTheProgramEndsWhenItCloses)
{
    struct TStartCase {
        const char* name;
        std::string location;
    };
    // Four ways a start can fail: a refused connection, a reply without a length, an error status
    // and a length above the cap. The player gets the same message for each.
    const TStartCase cases[] = {
        {"nothing listening", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/release"},
        {"no length", base_ + "nolength/release"},
        {"not found", base_ + "missing"},
        {"above the size cap", base_ + "big/release"},
    };
    for (const TStartCase& c : cases) {
        auto updater = Start(c.location);
        EXPECT_EQ(updater->CurrentStatus, "Beginning Update ...");
        EXPECT_EQ(updater->CurrentProgress, 1.0f);
        // This one frame uses up all ten attempts, so the status already names the tenth and the
        // box is up.
        updater->MainLoop();
        EXPECT_EQ(updater->CurrentStatus, "Starting (attempt 10)") << c.name;
        EXPECT_EQ(updater->CurrentProgress, 0.0f);
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        EXPECT_EQ(boxes_[0]->Text,
                  "Unable to start download, our server may be overloaded or your internet may be down.");
        updater->MainLoop();
        EXPECT_TRUE(endings_.empty()) << "the box is still open";
        boxes_[0]->closed = true;
        updater->MainLoop();
        // Status 1 marks a failed update, while a successful hand-over ends with 0.
        EXPECT_EQ(endings_, std::vector<int>{1}) << c.name;
        EXPECT_TRUE(NothingSaved()) << c.name;
    }
}

TEST_F(UpdaterTest, ADroppedConnectionIsReportedAndNothingIsSaved)
{
    auto updater = Start(base_ + "cut/release");
    StepUntilBox(*updater);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0]->Text, "Lost connection to server. Please try again later.");
    EXPECT_EQ(updater->_step, 0);
    boxes_[0]->closed = true;
    updater->MainLoop();
    EXPECT_EQ(endings_, std::vector<int>{1});
    EXPECT_TRUE(NothingSaved());
}

TEST_F(UpdaterTest, TheDownloadShowsItsProgressThenTheAnnouncementsOkHandsOver)
{
    TPakFile::Create();  // the game's data archive, held open until the hand-over
    auto updater = Start(base_ + "release");
    std::vector<float> progress;
    const auto statuses = StepUntilBox(*updater, &progress);
    // The 3,500,000 bytes of game.dat and the archive's small overhead are about 3.34 times
    // 1,048,576, which is shown as 3.3MB.
    const std::string total = FormatBytes(static_cast<int64_t>(archive_.size()));
    EXPECT_EQ(total, "3.3MB");
    // About 3.34 MiB in steps of 1 MiB at most needs at least four steps: three full ones and the
    // rest.
    ASSERT_GE(statuses.size(), 4u) << "a line for each step of at most 1 MiB";
    const std::regex line(R"(Downloaded [0-9.]+(B|KB|MB) of 3\.3MB \([0-9.]+(B|KB|MB)/s\)\.\.\.)");
    // Each line seen must be a download line, so the first frame has to connect and read its first
    // bytes at once; a "Starting" line left standing after a frame would fail here.
    for (const std::string& status : statuses) EXPECT_TRUE(std::regex_match(status, line)) << status;
    EXPECT_TRUE(statuses.back().starts_with("Downloaded 3.3MB of 3.3MB (")) << statuses.back();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0]->Text,
              "Update for version 324 has been downloaded.\n\nGame will now restart to finish installation.\n\nPlease "
              "be patient, this may take a minute or so during which time nothing will happen!");
    EXPECT_EQ(ReadWholeFile("updater.pak"), archive_) << "saved once checked";
    EXPECT_FALSE(fs::exists("Updater")) << "nothing is handed over before the box is closed";
    // Further frames with the box open must neither add a second box nor end the program.
    for (int frame = 0; frame < 5; ++frame) updater->MainLoop();
    EXPECT_EQ(boxes_.size(), 1u) << "the announcement waits for the player";
    EXPECT_TRUE(endings_.empty());

    boxes_[0]->closed = true;
    updater->MainLoop();
    EXPECT_EQ(endings_, std::vector<int>{0});
    EXPECT_TRUE(PakFileList().ToVector().empty()) << "every archive let go before the updater runs";
    EXPECT_EQ(ReadWholeFile("Updater"), FAKE_UPDATER);
    // The owner's execute bit is what lets the written script be started at all.
    EXPECT_EQ(fs::status("Updater").permissions(), fs::perms(0755));
    ASSERT_TRUE(WaitForFile("updater-started.marker"));
    EXPECT_EQ(ReadWholeFile("updater-started.marker"), "handed over\n");
}

TEST_F(UpdaterTest, WithoutGuiTheAnnouncementIsPrintedOnceAndTheUpdaterStarted)
{
    EXPECT_EQ(RunWithoutGui(base_ + "release"),
              "Update for version 324 has been downloaded.\n\nGame will now restart to finish installation.\n\nPlease "
              "be patient, this may take a minute or so during which time nothing will happen!\n");
    // The text went to standard output with a line end added, and no box was asked for.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(endings_, std::vector<int>{0});
    EXPECT_EQ(ReadWholeFile("updater.pak"), archive_);
    EXPECT_EQ(fs::status("Updater").permissions(), fs::perms(0755));
    EXPECT_TRUE(WaitForFile("updater-started.marker"));
}

TEST_F(UpdaterTest, WithoutGuiAnErrorIsPrintedAndTheProgramEndsAtOnce)
{
    // An error gets the prefix "ERROR:" on standard output, and the program ends without waiting
    // for a box to close.
    EXPECT_EQ(RunWithoutGui(base_ + "missing"),
              "ERROR:Unable to start download, our server may be overloaded or your internet may be down.\n");
    EXPECT_EQ(endings_, std::vector<int>{1});
}

TEST_F(UpdaterTest, AnArchiveThatFailsTheCheckIsNeverSaved)
{
    std::string flipped = archive_;
    // One bit in the middle of the archive, well inside the 3,500,000 bytes of game.dat, with the
    // signature of the unchanged archive.
    flipped[flipped.size() / 2] ^= 0x01;
    const std::string signature = SignedBy(archive_, keys_.Private);
    Publish("flipped", flipped, signature);
    Publish("stranger", archive_, SignedBy(archive_, MakeUpdateKeyPair().Private));
    Publish("shortsig", archive_, signature.substr(0, 40));
    Publish("unsigned", archive_, "");
    // Publish has just written an empty signature file; removing it makes the request for the
    // signature itself fail.
    fs::remove("www/unsigned.sig");
    struct TRefusedCase {
        const char* name;
        std::string location;
        int version;
    };
    // The last two rows use the good archive with its good signature, so the version offered is
    // what has to get them refused.
    const TRefusedCase cases[] = {
        {"one flipped byte", base_ + "flipped", 324},
        {"another key's signature", base_ + "stranger", 324},
        {"a cut signature", base_ + "shortsig", 324},
        {"no signature", base_ + "unsigned", 324},
        {"offered as another release", base_ + "release", 330},
        {"not newer than the game", base_ + "release", GAME_VERSION},
    };
    for (const TRefusedCase& c : cases) {
        auto updater = Start(c.location, c.version);
        StepUntilBox(*updater);
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        // The player sees one text for every reason, so the row's name is needed to tell which
        // case failed.
        EXPECT_EQ(boxes_[0]->Text, "The downloaded update could not be verified and was not installed.") << c.name;
        EXPECT_TRUE(NothingSaved()) << c.name;
        boxes_[0]->closed = true;
        updater->MainLoop();
        EXPECT_EQ(endings_, std::vector<int>{1}) << c.name;
    }
}

}  // namespace
