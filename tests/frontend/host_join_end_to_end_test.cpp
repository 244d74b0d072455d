// The road of hosting and joining from the menus with the real programs, on an X display of
// the test's own and inside a network namespace of the test's own that holds only loopback: a local
// master; game A (a home and a program folder of its own, a fresh profile) goes title → name
// → "Game Start" → "Host Game" (no NAT warning: its type is unknown) → "Host" and enters the game on its
// background server, which gets that game's settings as its own switches while the player's
// saved configuration keeps its own; game B finds that server in "Join Game" and joins it; the
// server counts both. Keys reach each window through xdotool. The outer test starts this program again
// inside the namespace, where the inner test runs.
#include "net/game_info.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/windowed_game.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* HOST_JOIN_NAMESPACE_VARIABLE = "DROVASK_HOST_JOIN_NAMESPACE";
// Generous: two games with sanitizers and software OpenGL share a loaded machine.
constexpr int GAME_START_TIMEOUT = 180000;
constexpr int HOSTING_TIMEOUT = 180000;
constexpr int JOIN_TIMEOUT = 90000;

TEST(HostJoinNamespace, HostFromTheMenusAndJoinFromAnotherGame)
{
    ExpectWindowedGameTestPasses(HOST_JOIN_NAMESPACE_VARIABLE, "HostJoinInNamespace.*");
}

class HostJoinInNamespace : public TWindowedGamesInNamespace {
protected:
    HostJoinInNamespace() : TWindowedGamesInNamespace(HOST_JOIN_NAMESPACE_VARIABLE) {}
    void TearDown() override { TGameInfo::Disconnect(); }

    std::unique_ptr<TWindowedGame> StartGame(const std::string& name)
    {
        return std::make_unique<TWindowedGame>(temp_.Path() / name, LocalGameSwitches(master_->Port));
    }
    static void ToTheGameHub(TWindowedGame& game, const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(NameThePlayerAndStart(game, name, GAME_START_TIMEOUT));
    }
};

TEST_F(HostJoinInNamespace, HostFromTheMenusAndJoinFromAnotherGame)
{
    auto host = StartGame("kit");
    ToTheGameHub(*host, "Kit");
    ASSERT_NO_FATAL_FAILURE(HostFromTheGameHub(*host));
    ASSERT_TRUE(host->WaitForLine("Starting server executable", JOIN_TIMEOUT)) << "Host was pressed";
    ASSERT_TRUE(host->WaitForLine("Server is now running...", HOSTING_TIMEOUT));
    ASSERT_TRUE(host->WaitForLine("Connecting to localhost:", JOIN_TIMEOUT));
    ASSERT_TRUE(host->WaitForLine("Starting map...", JOIN_TIMEOUT)) << "the host's own game entered";
    // The hosted game's settings went to its server as the server's own switches; the
    // player's saved configuration keeps its own (a later dedicated server on this account
    // must not close when its players leave).
    const auto servers = ChildrenOf(host->Process->Pid());
    ASSERT_EQ(servers.size(), 1u);
    const std::string serverCommand = LoadText("/proc/" + std::to_string(servers[0]) + "/cmdline");
    EXPECT_NE(serverCommand.find(std::string("-closeonnoclients\0" "1\0", 20)), std::string::npos);
    const std::string saved = LoadText((host->Folder() / "home/.local/share/Drovask/cfg/drovask.ini").string());
    EXPECT_NE(saved.find("\r\ncloseonnoclients=0\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\ndonotadvertise=0\r\n"), std::string::npos) << saved;

    ASSERT_EQ(TGameInfo::Connect("127.0.0.1", master_->Port), 1);
    TGameInfo::RegisterClient();  // the master lists the servers of the requester's version
    const auto listed = TGameInfo::GetGames({});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->Name, "DV Server");
    EXPECT_FALSE(listed[0]->MapName.empty());

    auto guest = StartGame("rob");
    ToTheGameHub(*guest, "Rob");
    guest->Press({"space"});  // "Join Game"
    ASSERT_TRUE(guest->WaitForLine("Downloading servers list", JOIN_TIMEOUT));
    PauseFor(2500);
    guest->Press({"space"});  // the first row
    ASSERT_TRUE(guest->WaitForLine("Connecting to 127.0.0.1:" + std::to_string(listed[0]->Port), JOIN_TIMEOUT));
    ASSERT_TRUE(guest->WaitForLine("Starting map...", JOIN_TIMEOUT));

    const std::string serverLog = host->ServerLog();
    EXPECT_NE(serverLog.find("(Kit) connected from"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("(Rob) connected from"), std::string::npos) << serverLog;
}

}  // namespace
