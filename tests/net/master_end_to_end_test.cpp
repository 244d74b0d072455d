// Starts the real drovask-master on 127.0.0.1 with a fresh database and talks to it
// through the game's own client calls.
#include "net/game_info.h"
#include "net/inet_interfaces.h"
#include "net/master/master_database.h"
#include "net/master_client_services.h"

#include "platform/process.h"
#include "platform/reflection.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Starts the master as a child process on a seeded database file and fills in the callbacks the
// client calls use. Those callbacks outlive a single test, so TearDown puts back an empty set.
class MasterEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterMasterClasses();
        database = (dir.Path() / "master.db").string();
        {
            // The master creates its tables itself; the release is put in beforehand.
            TMasterDatabase seed(database);
            // The enclosing block closes this handle before the master opens the same file.
            seed.AddUpdate("Drovask", "LINUX", 400, "http://updates.example/400.pak");
        }
        // Port 0 lets the system pick a free port, so the number has to be read from the master's
        // output.
        master = TProcess::Create({DROVASK_MASTER_EXE, "-port", "0", "-database", database});
        ASSERT_TRUE(master);
        std::string line;
        // The prefix is 10 characters long, so the port starts at index 10. If the output ends
        // without that line, port stays 0 and the assertion below fails.
        while (port == 0 && master->ReadOutputLine(line)) {
            if (StartsWith(line, "listening ")) port = TextToInt(line.substr(10));
        }
        ASSERT_NE(port, 0);

        auto& services = MasterClientServices();
        services.GameName = [] { return std::string("Drovask"); };
        services.Username = [] { return std::string("Tester"); };
        services.HostingNatResult = [] {
            TNatEndpoints nat;
            nat.ExternalHost = "127.0.0.1";
            nat.ExternalPort = 27015;
            return nat;
        };
    }

    void TearDown() override
    {
        TGameInfo::Disconnect();
        MasterClientServices() = TMasterClientServices{};
        // TearDown also runs after a failed assertion in SetUp, when master may be null.
        if (master) master->Terminate();
    }

    TTempDir dir;
    std::string database;
    std::shared_ptr<TProcess> master;
    int port = 0;
};

TEST_F(MasterEndToEndTest, RegistrationServerListAndUpdateInfo)
{
    ASSERT_EQ(TGameInfo::Connect("127.0.0.1", port), 1);
    TGameInfo::RegisterClient();
    // The bar separates fields in the server list, so the name comes back as NightShift. The
    // password comes back only as the flag 1.
    TGameInfo::RegisterServer("Night|Shift", "Harbour", 3, 8, 27015, "secret", 0, 1);

    const auto games = TGameInfo::GetGames({});
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]->IP, "127.0.0.1");
    EXPECT_EQ(games[0]->Name, "NightShift");
    EXPECT_EQ(games[0]->MapName, "Harbour");
    EXPECT_EQ(games[0]->PlayerCount, 3);
    EXPECT_EQ(games[0]->MaxPlayerCount, 8);
    EXPECT_EQ(games[0]->Port, 27015);
    EXPECT_EQ(games[0]->PasswordProtected, 1);

    EXPECT_EQ(TGameInfo::GetUpdateInfo(), "400,http://updates.example/400.pak");
    EXPECT_TRUE(TGameInfo::GetPlayerUsergroup("").empty());
    EXPECT_EQ(TGameInfo::Poll(), 0);

    TGameInfo::UnregisterServer();
    EXPECT_TRUE(TGameInfo::GetGames(games).empty());

    // The master recorded the user under this machine's fingerprint.
    TMasterDatabase check(database);
    const auto users = check.FindUser(GetHardwareFingerprint());
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size(), 1u);
}

TEST_F(MasterEndToEndTest, NoMasterMeansNoConnection)
{
    master->Terminate();
    // Waiting makes sure the process is gone before Connect tries its port. The reset then keeps
    // TearDown from terminating it again.
    master->Wait();
    master.reset();
    EXPECT_EQ(TGameInfo::Connect("127.0.0.1", port), 0);
    EXPECT_EQ(MasterConnection, nullptr);
    // Without a connection the client calls must still return, with 0 or an empty string.
    EXPECT_EQ(TGameInfo::UploadCrash("text"), 0);
    EXPECT_EQ(TGameInfo::GetUpdateInfo(), "");
}

}  // namespace
