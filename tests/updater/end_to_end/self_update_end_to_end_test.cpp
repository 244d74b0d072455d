// The self-update from start to end in a temporary game folder laid out as a release: the
// real master server on 127.0.0.1 offers version 324, Python's web server serves its signed
// archive, the driver (the game's side, without GUI) downloads, checks and saves it and
// starts the updater it carries, which unpacks the archive and starts the new "Drovask".
#include "engine/pak_file.h"
#include "net/master/master_database.h"
#include "net/master_messages.h"
#include "net/updater_signature.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/reflection.h"
#include "platform/text.h"

#include "net/python_http_server.h"
#include "net/update_archives.h"
#include "support/file_bytes.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int OFFERED_VERSION = 324;
constexpr const char* UPDATE_FILE = "drovask_v324_linux";

// Lays out a release, a web server and a master server in one temporary folder; each test then
// runs the driver against them. The parts start in the order of their needs: the update's address
// is known once the web server runs, and the master reads it from the database filled before it
// starts.
class SelfUpdateEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterMasterClasses();
        root_ = dir_.Path();
        for (const char* folder : {"game", "www", "keys", "master"}) fs::create_directories(root_ / folder);
        keys_ = MakeUpdateKeyPair();
        // The driver gets the public key by file; the private one stays in the fixture, where it
        // signs each release.
        ASSERT_TRUE(WriteUpdateKeyFile((root_ / "keys/update.pub").string(), keys_.Public, false));

        // The release as installed: the old game, its data and its settings.
        WriteWholeFile(Game() / "Drovask", "#!/bin/sh\necho old > old-started.marker\n");
        fs::permissions(Game() / "Drovask", fs::perms(0755));
        WriteWholeFile(Game() / "data/game.dat", PakArchiveBytes({{"Bin\\Config\\Ranks.ini", "old ranks"}}));
        WriteWholeFile(Game() / "cfg/standalone.cfg", "");
        WriteWholeFile(Game() / "cfg/drovask.ini", "[Game]\n");

        // The new release: a game that tells where it was started, and new data.
        const std::string newData = PakArchiveBytes({{"Bin\\Config\\Ranks.ini", "new ranks"}});
        archive_ = UpdateArchiveBytes({{"Drovask", "#!/bin/sh\necho \"new $(pwd)\" > started.marker\n"},
                                       {"data\\game.dat", newData},
                                       {"cfg\\drovask.ini", "[Game]\n"}},
                                      OFFERED_VERSION);
        PublishRelease();

        web_ = std::make_unique<TPythonHttpServer>((root_ / "www").string());
        ASSERT_TRUE(web_->Running());
        const std::string database = (root_ / "master/master.db").string();
        {
            // The braces end this connection before the master opens the same database.
            TMasterDatabase seed(database);
            seed.AddUpdate("Drovask", "LINUX", OFFERED_VERSION, web_->Url(std::string("/") + UPDATE_FILE));
        }
        // Port 0 lets the system pick a free port, which the master then prints.
        master_ = TProcess::Create({DROVASK_MASTER_EXE, "-port", "0", "-database", database});
        ASSERT_TRUE(master_);
        // Reads until the port is known or the output ends, so a master that dies early fails the
        // check below instead of hanging the test. The 10 skips the length of "listening ".
        for (std::string line; masterPort_ == 0 && master_->ReadOutputLine(line);)
            if (StartsWith(line, "listening ")) masterPort_ = TextToInt(line.substr(10));
        ASSERT_NE(masterPort_, 0);
    }

    void TearDown() override
    {
        // SetUp may have stopped at an assertion before the master started, and TearDown still
        // runs then.
        if (master_) master_->Terminate();
        web_.reset();
    }

    fs::path Game() const { return root_ / "game"; }
    fs::path Served() const { return root_ / "www" / UPDATE_FILE; }
    fs::path ServedSignature() const { return root_ / "www" / (std::string(UPDATE_FILE) + ".sig"); }

    // The archive and its signature as "-compile" makes them.
    void PublishRelease()
    {
        // Also undoes what a refused case did to these files, since both are written anew.
        WriteWholeFile(Served(), archive_);
        WriteWholeFile(ServedSignature(), SignedBy(archive_, keys_.Private));
    }

    // Runs the driver to its end; returns its status and keeps what it printed.
    int RunDriver()
    {
        auto driver = TProcess::Create(
            {DROVASK_DRIVER_EXE, Game().string(), std::to_string(masterPort_), (root_ / "keys/update.pub").string()});
        EXPECT_TRUE(driver);
        // A function returning a value cannot use ASSERT, so the failed start is recorded and -1
        // matches no status the tests expect.
        if (!driver) return -1;
        // The updater it starts shares its output, which ends once both are gone.
        printed_.clear();
        for (std::string line; driver->ReadOutputLine(line);) printed_ += line + "\n";
        // Waiting only after the output has ended keeps the driver from blocking on a full pipe
        // that nobody reads.
        return driver->Wait();
    }

    // The started game writes its marker a moment after the updater's pauses.
    bool WaitForFile(const fs::path& path, int seconds)
    {
        // A steady clock keeps the limit right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Looks once more, so a file that came during the last pause still counts.
        return fs::exists(path);
    }

    // Declared first and so destroyed last, after the members that work with files inside it.
    TTempDir dir_;
    fs::path root_;
    TUpdateKeyPair keys_;
    std::string archive_;
    std::unique_ptr<TPythonHttpServer> web_;
    std::shared_ptr<TProcess> master_;
    int masterPort_ = 0;
    std::string printed_;
};

TEST_F(SelfUpdateEndToEndTest, TheOfferedReleaseIsDownloadedCheckedUnpackedAndStarted)
{
    // Status 0 means the update ended the program itself: the driver's main returns 3 when the
    // self-update comes back and 2 when no update was offered.
    EXPECT_EQ(RunDriver(), 0) << printed_;
    const std::string announcement =
        "Update for version 324 has been downloaded.\n\nGame will now restart to finish installation.\n\nPlease be "
        "patient, this may take a minute or so during which time nothing will happen!\n";
    const std::size_t at = printed_.find(announcement);
    EXPECT_NE(at, std::string::npos) << printed_;
    // Searching on from one character past the first hit finds a second copy if there is one.
    EXPECT_EQ(printed_.find(announcement, at + 1), std::string::npos) << "printed once";
    EXPECT_NE(printed_.find("Loading Update: " + Game().string() + "/updater.pak\n"), std::string::npos) << printed_;
    EXPECT_NE(printed_.find("Starting up: " + Game().string() + "/Drovask\n"), std::string::npos) << printed_;

    ASSERT_TRUE(WaitForFile(Game() / "started.marker", 30)) << printed_;
    // The new script writes its working folder, so this shows both that the new game ran and that
    // it was started in the game folder.
    EXPECT_EQ(ReadWholeFile(Game() / "started.marker"), "new " + Game().string() + "\n");
    EXPECT_FALSE(fs::exists(Game() / "old-started.marker"));
    EXPECT_EQ(ReadWholeFile(Game() / "updater.pak"), archive_);
    EXPECT_EQ(fs::status(Game() / "Updater").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(Game() / "Drovask").permissions(), fs::perms(0755));
    auto data = TPakFile::Create();
    ASSERT_EQ(data->Load((Game() / "data/game.dat").string()), 1);
    auto ranks = data->GetFileBank("Bin\\Config\\Ranks.ini");
    ASSERT_TRUE(ranks);
    EXPECT_EQ(std::string(ranks->Bytes.begin(), ranks->Bytes.end()), "new ranks");
    data->Dispose();
}

TEST_F(SelfUpdateEndToEndTest, AnAlteredOrUnsignedReleaseChangesNothing)
{
    struct TRefusedRelease {
        const char* name;
        std::function<void()> spoil;
    };
    const TRefusedRelease cases[] = {
        {"one byte altered",
         [&] {
             std::string altered = archive_;
             // Flips one bit in the middle; the size stays the same and the signature still
             // belongs to the unaltered archive.
             altered[altered.size() / 2] ^= 0x01;
             WriteWholeFile(Served(), altered);
         }},
        {"no signature", [&] { fs::remove(ServedSignature()); }},
    };
    for (const TRefusedRelease& c : cases) {
        PublishRelease();
        c.spoil();
        // Taken after the spoiling and right before the run, so any difference comes from the
        // driver or the updater.
        const auto before = SnapshotFolder(Game());
        EXPECT_EQ(RunDriver(), 1) << c.name << "\n" << printed_;
        EXPECT_NE(printed_.find("ERROR:The downloaded update could not be verified and was not installed.\n"),
                  std::string::npos)
            << c.name << "\n" << printed_;
        EXPECT_EQ(SnapshotFolder(Game()), before) << c.name << ": no updater.pak, no Updater, nothing else";
        EXPECT_FALSE(fs::exists(Game() / "started.marker")) << c.name;
    }
}

}  // namespace
