/*
 * Runs the whole release build in a temporary program folder and checks what it prints, copies,
 * packs and signs. The fixture writes small stand-alone inputs, a shell command that plays the
 * compiler and a fresh signing key; a test then calls RunCompileRelease through RunCapturing,
 * which leaves the exit status in Status and returns the printed lines. Results are read back from
 * the standalone and store folders and from the packed update file. The path helpers assume
 * version 42, so a test that changes the version file must have it back at 42 when the release
 * runs.
 */
#include "build_tools_test_support.h"

#include "engine/digest.h"
#include "engine/pak_file.h"
#include "net/updater_signature.h"
#include "tools/build_tools/build_modes.h"
#include "tools/build_tools/version_file.h"

namespace {

using Lines = std::vector<std::string>;

class CompileReleaseTest : public BuildToolsTest {
protected:
    void SetUp() override
    {
        BuildToolsTest::SetUp();
        // The number here decides the output names: 42 gives the folder "Builds/Build 42" and the
        // update file "drovask_v42_linux".
        Write(VERSION_SOURCE_FILE, "constexpr int VERSION = 42;\n");
        Write("cfg/Release/Standalone/drovask.LINUX.ini", "standalone settings");
        Write("cfg/Release/Standalone/drovask.LINUX.editor.ini", "standalone editor settings");
        Write("cfg/Release/Store/drovask.LINUX.ini", "store settings");
        Write("cfg/Release/Store/drovask.LINUX.editor.ini", "store editor settings");
        Write("cfg/console.cfg", "console");
        Write("cfg/standalone.cfg", "");
        Write("config.cfg", "; console commands");
        Write(BUILT_DATA_ARCHIVE, "data archive");
        Write("license.txt", "license");
        Write("data/Mod/readme.txt", "mods go here");
        Write("logs/readme.txt", "logs go here");
        Write("DrovaskSDK.linux.sh", "#!/bin/sh\n");
        Write("libs/linux/libextra.so", "library");
        // The build command below copies this file to the target's name, which is why the tests
        // expect every built program to read "an executable".
        Write("prebuilt", "an executable");
        // The build leaves each target under its own name in the program folder.
        BuildCommands().ExecutableBuilder = {"sh", "-c", "echo building \"$0\"; cp prebuilt \"$0\"", "{target}"};
        // The signing key lies where a build keeps it: beside the program folder's contents,
        // never among what a release copies.
        Keys = MakeUpdateKeyPair();
        std::filesystem::create_directories("keys");
        ASSERT_TRUE(WriteUpdateKeyFile("keys/update.key", Keys.Private, true));
        BuildCommands().UpdateSigningKey = Folder().string() + "/keys/update.key";
    }

    void TearDown() override
    {
        // Paks loaded during a test are disposed here, while the temporary folder holding their
        // files still exists.
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
        BuildToolsTest::TearDown();
    }

    std::string Build42() const { return Folder().string() + "/Builds/Build 42/linux"; }
    std::string StandaloneStub() const { return Build42() + "/standalone/drovask_stub_linux"; }
    std::string StoreStub() const { return Build42() + "/store/drovask_stub_linux"; }
    std::string UpdateFile() const { return Build42() + "/standalone/drovask_v42_linux"; }

    TUpdateKeyPair Keys;

    // A failed load is recorded without ending the test, and the pak is returned either way; the
    // checks that follow in the test still run.
    std::shared_ptr<TPakFile> LoadUpdateFile()
    {
        auto pak = TPakFile::Create();
        EXPECT_EQ(pak->Load(UpdateFile()), 1);
        return pak;
    }
};

TEST_F(CompileReleaseTest, BuildsBothEditionsAndTheUpdateFile)
{
    const Lines lines = RunCapturing([] { return RunCompileRelease(false); });
    // On a failure the last printed line holds the reason, so it becomes the message.
    ASSERT_EQ(Status, 0) << lines.back();
    const std::string base = Folder().string();
    // Guards the reads below: three lines by index from the front and two counted back from the
    // end.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Compiling from:" + base);
    EXPECT_EQ(lines[1], "Updating version info");
    EXPECT_EQ(lines[2], "CREATED:" + Build42() + "/standalone");
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
              (Lines{"---- FINISHED ----", "Update file located at: " + UpdateFile()}));

    // The lines are joined again so that an expected text can span several of them, blank lines
    // included.
    std::string printed;
    for (const std::string& line : lines) printed += line + "\n";
    // Each text must appear as one unbroken stretch, but it is searched for from the start, so the
    // order of the stretches is not checked. In the first, {target} has become drovask-updater,
    // which the shell receives as $0, and the argument with spaces is printed in quotes with its
    // inner quotes escaped.
    for (const std::string& expected :
         {std::string("\n---- Compiling Source Files ----\nCMD Line: sh -c \"echo building \\\"$0\\\"; cp prebuilt "
                      "\\\"$0\\\"\" drovask-updater\nbuilding drovask-updater\n"),
          std::string("building drovask\n\n---- Compiling Build Folder ----\nCopying config files...\nFROM:" + base +
                      "/cfg/Release/Standalone/drovask.LINUX.ini TO:" + StandaloneStub() + "/cfg/drovask.ini\n"),
          std::string("Copying executable...\nFROM:" + base + "/DrovaskRelease TO:" + StandaloneStub() + "/Drovask\n"),
          std::string("Copying scripts...\nFROM:" + base + "/DrovaskSDK.linux.sh TO:" + StandaloneStub() +
                      "/DrovaskSDK.sh\nCOPYING:" + base + "/libs/linux\nSRC:" + base +
                      "/libs/linux/libextra.so DST:" + StandaloneStub() + "/libs/libextra.so\n"),
          std::string("\n---- Compressing Update File ----\nPaking everything into update file...\nSigning update "
                      "file...\n\n---- Making Store Folder ----\n")})
        EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n--- in ---\n" << printed;

    EXPECT_EQ(Read("Updater/Updater"), "an executable");
    EXPECT_EQ(Read(StandaloneStub() + "/Drovask"), "an executable");
    EXPECT_EQ(Read(StandaloneStub() + "/cfg/drovask.ini"), "standalone settings");
    EXPECT_EQ(Read(StandaloneStub() + "/data/game.dat"), "data archive");
    EXPECT_EQ(Read(StandaloneStub() + "/libs/libextra.so"), "library");

    auto update = LoadUpdateFile();
    EXPECT_EQ(update->Compressed, 0);
    // Entry names inside the pak use backslashes, unlike the paths on disk.
    for (const char* entry : {"drovask", "drovasksdk.sh", "license.txt", "cfg\\drovask.ini", "cfg\\drovask.editor.ini",
                              "cfg\\console.cfg", "cfg\\standalone.cfg", "config.cfg", "data\\game.dat",
                              "data\\Mod\\readme.txt", "logs\\readme.txt", "libs\\libextra.so"})
        EXPECT_EQ(update->ContainsFile(entry), 1) << entry;
    auto data = update->GetFileBank("data\\game.dat");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->Buf()), data->Size()), "data archive");

    // The store edition differs only in its settings and never asks for updates.
    EXPECT_EQ(Read(StoreStub() + "/cfg/drovask.ini"), "store settings");
    EXPECT_EQ(Read(StoreStub() + "/cfg/drovask.editor.ini"), "store editor settings");
    EXPECT_FALSE(Exists(StoreStub() + "/cfg/standalone.cfg"));
    EXPECT_EQ(Read(StoreStub() + "/Drovask"), "an executable");
    EXPECT_EQ(Read(StoreStub() + "/data/game.dat"), "data archive");
}

TEST_F(CompileReleaseTest, TheUpdateFileIsSignedAndNoPrivateKeyShips)
{
    RunCapturing([] { return RunCompileRelease(false); });
    ASSERT_EQ(Status, 0);
    const std::string update = Read(UpdateFile());
    const std::string signature = Read(UpdateFile() + ".sig");
    // An empty answer means that the archive's bytes, the signature beside it, the public key and
    // the version number agree.
    EXPECT_EQ(CheckUpdateArchive(reinterpret_cast<const uint8_t*>(update.data()), update.size(), signature, Keys.Public, 42),
              "")
        << "signed, and released as version 42";
    EXPECT_EQ(LoadUpdateFile()->PakVersion, "42");

    // Neither the key's bytes nor its file's text lie anywhere in a release folder or inside
    // the update file (stored uncompressed, so its entries show in its bytes).
    const std::string keyText = Read("keys/update.key");
    // The walk covers both editions, the update file and its signature.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder() / "Builds")) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = Read(entry.path().string());
        // Searching for an empty string finds it at position 0, so an empty key would fail this
        // check instead of passing unnoticed.
        EXPECT_EQ(bytes.find(Keys.Private), std::string::npos) << entry.path();
        // The first 64 characters are enough to recognise the key file, so a copy cut short after
        // them is found as well.
        EXPECT_EQ(bytes.find(keyText.substr(0, 64)), std::string::npos) << entry.path();
        EXPECT_NE(entry.path().extension(), ".key") << entry.path();
    }
}

TEST_F(CompileReleaseTest, NoSigningKeyNoRelease)
{
    struct TKeyCase {
        std::string key;
        std::string lastLine;
    };
    // No key set, a key file that does not exist, and a public key where the private one belongs;
    // the last is refused with the same words as an unreadable file.
    const TKeyCase cases[] = {
        {"", "No update signing key: set DROVASK_UPDATE_SIGNING_KEY to the private key file."},
        {"keys/missing.key", "Unable to read the update signing key \"keys/missing.key\"."},
        {"keys/public.pub", "Unable to read the update signing key \"keys/public.pub\"."},
    };
    ASSERT_TRUE(WriteUpdateKeyFile("keys/public.pub", Keys.Public, false));
    for (const TKeyCase& c : cases) {
        BuildCommands().UpdateSigningKey = c.key;
        const Lines lines = RunCapturing([] { return RunCompileRelease(false); });
        EXPECT_EQ(Status, 1) << c.key;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
        // The cases share one folder, so output left by an earlier case would show up here too.
        EXPECT_FALSE(Exists("Builds/Build 42")) << "nothing is built without a key";
        EXPECT_FALSE(Exists("Updater/Updater"));
    }
}

TEST_F(CompileReleaseTest, NoDataLeavesTheSettingsAndTheDataArchiveOut)
{
    // True asks for a release without data; the standalone edition and its update file lose it,
    // while the store edition keeps its settings.
    RunCapturing([] { return RunCompileRelease(true); });
    ASSERT_EQ(Status, 0);
    EXPECT_FALSE(Exists(StandaloneStub() + "/cfg/drovask.ini"));
    EXPECT_FALSE(Exists(StandaloneStub() + "/data/game.dat"));
    auto update = LoadUpdateFile();
    EXPECT_EQ(update->ContainsFile("data\\game.dat"), 0);
    EXPECT_EQ(update->ContainsFile("drovask"), 1);
    EXPECT_EQ(Read(StoreStub() + "/cfg/drovask.ini"), "store settings");
}

TEST_F(CompileReleaseTest, AnEarlierBuildOfTheSameVersionIsReplaced)
{
    // One leftover lies inside the standalone stub, where it could be packed into the update file;
    // the other lies beside the store stub, so clearing that stub alone would not remove it.
    Write(StandaloneStub() + "/old.txt", "from the last build");
    Write(Build42() + "/store/old.txt", "from the last build");
    RunCapturing([] { return RunCompileRelease(false); });
    ASSERT_EQ(Status, 0);
    EXPECT_FALSE(Exists(StandaloneStub() + "/old.txt"));
    EXPECT_FALSE(Exists(Build42() + "/store/old.txt"));
    EXPECT_EQ(LoadUpdateFile()->ContainsFile("old.txt"), 0);
}

TEST_F(CompileReleaseTest, AFailedStepIsPrintedAndNothingClaimsToBeFinished)
{
    struct Case {
        std::function<void()> breakIt;
        std::string lastLine;
    };
    const std::string base = Folder().string();
    // The two command cases differ: "exit 2" starts and then fails, while the unknown program
    // cannot be started at all.
    const Case cases[] = {
        {[] { std::filesystem::remove("license.txt"); },
         "Unable to copy \"" + base + "/license.txt\" to \"" + StandaloneStub() + "/license.txt\"."},
        {[] { std::filesystem::remove_all("libs"); }, "Missing folder \"" + base + "/libs/linux\"."},
        {[] { BuildCommands().ExecutableBuilder = {"sh", "-c", "exit 2"}; }, "Compilation failed!"},
        {[] { BuildCommands().ExecutableBuilder = {"no-such-build-tool"}; }, "Unable to start \"no-such-build-tool\"."},
        {[] { std::filesystem::remove(VERSION_SOURCE_FILE); },
         std::string("Unable to read the version file \"") + VERSION_SOURCE_FILE + "\"."},
    };
    // Taken before any case changes the commands, so each round can start from the working set.
    const TBuildCommands working = BuildCommands();
    for (const Case& c : cases) {
        // Writes again the files an earlier case removed. It also makes a new key pair, at the
        // same path the saved commands name.
        SetUp();
        BuildCommands() = working;
        // Must follow the restore above, or the cases that replace the build command would be
        // undone before the release runs.
        c.breakIt();
        const Lines lines = RunCapturing([] { return RunCompileRelease(false); });
        EXPECT_EQ(Status, 1) << c.lastLine;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "---- FINISHED ----"), lines.end());
        // A failed release must leave the working folder as it was; the next round's relative
        // paths depend on it.
        EXPECT_EQ(std::filesystem::current_path(), Folder());
    }
}

}  // namespace

namespace {

TEST_F(CompileReleaseTest, ReleasesTheVersionAndArchiveTheDataBuilderMade)
{
    // The script below uses ONE, which is declared in this header alone.
    Write("Bin/Config/Scripts/header.mc", "const ONE = 1\n");
    Write("Bin/Scripts/game.mc", "function Main() { var a = ONE; }\n");
    // The data builder has to raise 41 to 42, since the release is looked for under "Build 42"
    // below.
    Write(VERSION_SOURCE_FILE, "constexpr int VERSION = 41;\n");
    // Removes the fixture's placeholder archive, so the one released can only be the archive the
    // data builder makes.
    std::filesystem::remove(BUILT_DATA_ARCHIVE);
    RunCapturing(RunUpdateVersion);
    ASSERT_EQ(Status, 0);
    RunCapturing([] { return RunCompileRelease(false); });
    ASSERT_EQ(Status, 0);
    EXPECT_EQ(Read(StandaloneStub() + "/data/game.dat"), Read(BUILT_DATA_ARCHIVE));
    // The version file must carry the MD5 of the very archive that was released, tying the two
    // together.
    EXPECT_NE(Read(VERSION_SOURCE_FILE).find(FileMD5(StandaloneStub() + "/data/game.dat", 4096)), std::string::npos);
}

}  // namespace
