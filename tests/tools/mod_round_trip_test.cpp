// A map author's mod goes round on one machine, as the README tells it: the local master that
// ./run.sh starts (through scripts/start-local-master.sh) takes the mod the editor's mod builder
// uploads and keeps it in its mods folder, which Python's own web server serves at the address
// the master's links name; a dedicated server runs the mod's map; a second game that lacks the
// mod joins, is offered the mod, downloads and installs it, and once restarted joins again and
// plays the map. All of it inside a network namespace of the test's own, with a home of its own
// and, for the second game, an X display of its own.
#include "engine/pak_classes.h"
#include "engine/pak_file.h"
#include "net/game_info.h"
#include "platform/dialogs.h"
#include "support/game_server_process.h"
#include "support/windowed_game.h"
#include "tools/mod_builder/mod_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* MOD_ROUND_TRIP_NAMESPACE_VARIABLE = "DROVASK_MOD_ROUND_TRIP_NAMESPACE";
// What the start script sets up when nothing else is asked for.
constexpr int MASTER_PORT = 57898;
constexpr const char* MODS_ADDRESS = "http://127.0.0.1:57899/";
constexpr int GAME_PORT = 12345;

TEST(ModRoundTripNamespace, AModBuiltInTheEditorReachesAnotherGameThroughTheLocalMaster)
{
    ExpectWindowedGameTestPasses(MOD_ROUND_TRIP_NAMESPACE_VARIABLE, "ModRoundTripInNamespace.*");
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program folder of the game's own: the program and its data archive, linked from the build.
void MakeProgramFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "cfg");
    std::filesystem::create_hard_link(built / "drovask", folder / "drovask");
    std::filesystem::create_hard_link(built / "data/game.dat", folder / "data/game.dat");
    for (const char* file : {"cfg/drovask.ini", "cfg/console.cfg"}) std::filesystem::copy_file(built / file, folder / file);
}

class ModRoundTripInNamespace : public testing::Test {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(MOD_ROUND_TRIP_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs only inside its outer test's namespace";
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterMasterClasses();
        ASSERT_TRUE(xServer_.Start());
        std::filesystem::create_directories(Home());
        setenv("HOME", Home().c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        unsetenv("DROVASK_MODS_URL");
        SetDialogBackend({[this](const std::string& text, bool) { notices_.push_back(text); }, nullptr, nullptr});
    }
    void TearDown() override
    {
        if (!InsideTestNamespace(MOD_ROUND_TRIP_NAMESPACE_VARIABLE)) return;
        SetDialogBackend({});
        TGameInfo::Disconnect();
        // The games set HOME for themselves; the stop script finds the master by it.
        setenv("HOME", Home().c_str(), 1);
        if (auto stop = TProcess::Create({DROVASK_SCRIPTS_DIR "/stop-local-master.sh"})) stop->Wait();
    }
    std::string Home() const { return (temp_.Path() / "home").string(); }
    std::filesystem::path ModsFolder() const { return temp_.Path() / "home/.local/state/drovask-master/mods"; }

    // The author's program folder with the game's data and one new map under "Bin" (a shipped
    // map under a name of its own); the mod builder works in it.
    std::string BuildTheMod(const std::filesystem::path& output)
    {
        const std::filesystem::path author = temp_.Path() / "author";
        MakeProgramFolder(author);
        auto game = TPakFile::Create();
        EXPECT_EQ(game->Load((author / "data/game.dat").string()), 1);
        const auto map = game->GetFileBank("Bin\\Maps\\wave.map");
        game->Dispose();
        if (!map) return "";
        std::filesystem::create_directories(author / "Bin/Maps");
        std::ofstream(author / "Bin/Maps/yard.map", std::ios::binary)
            .write(reinterpret_cast<const char*>(map->Buf()), static_cast<std::streamsize>(map->Size()));

        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(author);
        TModBuilder builder;
        builder.MasterHost = "127.0.0.1";
        builder.MasterPort = MASTER_PORT;
        builder.Pause = [](int) {};
        const std::string link = builder.Build({"Ann", "Yard maps", "1.0", output.string(), ""});
        TGameInfo::Disconnect();
        std::filesystem::current_path(previous);
        return link;
    }

    TTempDir temp_;
    TPrivateXServer xServer_;
    std::vector<std::string> notices_;
};

TEST_F(ModRoundTripInNamespace, TheModIsUploadedServedOfferedDownloadedAndPlayed)
{
    // The local master, as ./run.sh starts it.
    auto start = TProcess::Create({DROVASK_SCRIPTS_DIR "/start-local-master.sh",
                                   std::filesystem::path(DROVASK_GAME_EXE).parent_path().string()});
    ASSERT_TRUE(start);
    ASSERT_EQ(start->Wait(), 0);
    ASSERT_TRUE(std::filesystem::is_directory(ModsFolder())) << "the master keeps mods in its own folder";

    // Its mods folder served by a static web server where the master's links point.
    TProcessLines web;
    web.Process = TProcess::Create({"/usr/bin/python3", "-u", "-m", "http.server", "57899", "--bind", "127.0.0.1",
                                    "--directory", ModsFolder().string()});
    ASSERT_TRUE(web.WaitForLine("Serving HTTP", REACTION_DEADLINE_MS));

    // The author builds the mod: it is written where the author chose and uploaded.
    const std::filesystem::path output = temp_.Path() / "shared" / "yard.dvmod";
    std::filesystem::create_directories(output.parent_path());
    const std::string link = BuildTheMod(output);
    ASSERT_FALSE(link.empty()) << (notices_.empty() ? "no link" : notices_[0]);
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(link.rfind(MODS_ADDRESS, 0), 0u) << link;
    const std::string mod = FileBytes(output);
    ASSERT_FALSE(mod.empty()) << "the mod file the author chose";
    const std::filesystem::path kept = ModsFolder() / StripDir(link);
    EXPECT_TRUE(WaitUntil([&] { return FileBytes(kept) == mod; }, REACTION_DEADLINE_MS)) << "the master keeps the upload";

    // A dedicated server with the mod installed runs the mod's map.
    const std::filesystem::path serverFolder = temp_.Path() / "server";
    MakeProgramFolder(serverFolder);
    std::filesystem::create_directories(serverFolder / "data/Mod");
    std::filesystem::copy_file(output, serverFolder / "data/Mod/yard.dvmod");
    std::filesystem::create_directories(serverFolder / "home");
    TGameServerProcess server((serverFolder / "home").string(),
                              {"-log", "1", "-port", std::to_string(GAME_PORT), "-map", "yard", "-servername", "Yard",
                               "-closeonnoclients", "0", "-msthost", "127.0.0.1", "-mstport", std::to_string(MASTER_PORT),
                               "-stunhost", ""},
                              (serverFolder / "drovask").string());
    ASSERT_TRUE(server.WaitForLine("Hosting server on port " + std::to_string(GAME_PORT), PROGRAM_START_DEADLINE_MS));

    // Another player's game without the mod joins, and is offered it.
    setenv("DISPLAY", xServer_.Display().c_str(), 1);
    const std::filesystem::path guestFolder = temp_.Path() / "guest";
    std::vector<std::string> switches = LocalGameSwitches(MASTER_PORT);
    for (const char* each : {"-autoconnect", "127.0.0.1:12345", "-username", "Rob"}) switches.emplace_back(each);
    {
        TWindowedGame guest(guestFolder, switches);
        ASSERT_TRUE(guest.WaitForLine("could not find map 'yard'", PROGRAM_START_DEADLINE_MS));
        ASSERT_TRUE(guest.WaitForMenu("TMessageBoxMenuDialog takes keys")) << "the question to download the mod";
        guest.Press({"space"});  // "Yes"
        ASSERT_TRUE(guest.WaitForLine("Installed the mod downloaded from " + link, REACTION_DEADLINE_MS));
    }
    const std::filesystem::path installed = guestFolder / "data/Mod" / StripDir(link);
    EXPECT_EQ(FileBytes(installed), mod) << "the mod the author built";

    // Restarted, as the notice asks, the game joins again and plays the map.
    TWindowedGame guest(guestFolder, switches);
    ASSERT_TRUE(guest.WaitForLine("Loading mod file from", PROGRAM_START_DEADLINE_MS));
    ASSERT_TRUE(guest.WaitForLine("Map successfully changed.", PROGRAM_START_DEADLINE_MS));
    EXPECT_TRUE(guest.HasLine("Changing map to yard..."));
    EXPECT_TRUE(guest.HasLine("Starting map..."));
    EXPECT_FALSE(guest.HasLine("could not find map"));
    EXPECT_TRUE(server.WaitForLine("(Rob) connected from", REACTION_DEADLINE_MS));
    // The server's first game ended when the game without the mod left; the new one starts the
    // map afresh, so the player spawns however long the download and restart took.
    EXPECT_TRUE(guest.WaitForLine("Created object TPlayer", REACTION_DEADLINE_MS)) << "the player spawned on the map";
}

}  // namespace
