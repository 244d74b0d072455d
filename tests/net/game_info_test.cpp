// The game's master client without a master, and a master that goes away and comes back: the
// game goes on, connects again in the background with a growing delay, and the master hears
// the game and its server again.
#include "net/game_info.h"

#include "engine/log_capture.h"
#include "net/master/master_server.h"
#include "net/master_client_services.h"
#include "net/tcp_socket.h"
#include "platform/clock.h"
#include "platform/reflection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <poll.h>

namespace {

TEST(GameInfoTest, WithoutAConnectionRequestsGiveTheirEmptyResults)
{
    TGameInfo::Disconnect();
    EXPECT_EQ(TGameInfo::UploadCrash("crash"), 0);
    EXPECT_TRUE(TGameInfo::GetGames({}).empty());
    EXPECT_EQ(TGameInfo::GetUpdateInfo(), "");
    EXPECT_TRUE(TGameInfo::GetPlayerUsergroup("").empty());
    EXPECT_EQ(TGameInfo::GetModLink(), "");
    EXPECT_EQ(TGameInfo::RequestHolePunch(1, 2, 3, 4), 0);
    EXPECT_FALSE(TGameInfo::MasterReachable());
    EXPECT_EQ(TGameInfo::Poll(), 1) << "never connected: nothing to connect again";
}

class MasterRestart : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterMasterClasses();
        SetClockSource([this] { return now_; });
        ASSERT_TRUE(StartMaster(0));
        port_ = master_->ListeningPort();
        MasterClientServices().GameName = [] { return std::string("Drovask"); };
        ASSERT_EQ(TGameInfo::Connect("127.0.0.1", port_), 1);
        TGameInfo::RegisterClient();
        TGameInfo::RegisterServer("Night Yard", "wave", 2, 4, 12345, "", 0, 1);
        Settle();
        ASSERT_EQ(Peers(), 1u);
    }
    void TearDown() override
    {
        TGameInfo::Disconnect();
        master_.reset();
        SetClockSource(nullptr);
        MasterClientServices() = TMasterClientServices{};
    }
    bool StartMaster(int port)
    {
        TMasterServerConfig settings;
        settings.Address = "127.0.0.1";
        settings.Port = port;
        master_ = std::make_unique<TMasterServer>(settings, std::make_shared<TMasterDatabase>(":memory:"));
        return master_->Listen();
    }
    // The master and the game each take a few steps, the clock standing still.
    void Settle()
    {
        for (int i = 0; i < 40; ++i) {
            if (master_) master_->Step(1);
            TGameInfo::Poll();
        }
    }
    // The clock moves on by ms, then the game takes a few steps.
    void PollFor(int64_t ms)
    {
        now_ += ms;
        for (int i = 0; i < 5; ++i) TGameInfo::Poll();
    }
    std::size_t Peers() const { return master_ ? master_->MasterServerConnections.size() : 0; }
    // The names of the servers the master advertises.
    std::string Advertised() const
    {
        std::string names;
        for (const auto& peer : master_->MasterServerConnections)
            if (peer->IsServer) names += peer->ServerName + ";";
        return names;
    }

    TLogCapture log_{"master_restart.log"};
    int64_t now_ = 100000;
    int port_ = 0;
    std::unique_ptr<TMasterServer> master_;
};

TEST_F(MasterRestart, TheGameGoesOnAndConnectsAgainWithAGrowingDelay)
{
    master_.reset();
    Settle();
    EXPECT_EQ(TGameInfo::Poll(), 1) << "the program goes on";
    EXPECT_FALSE(TGameInfo::MasterReachable());

    // Refused at 1 s, then at 2 s more, 4 s more ... up to the longest wait.
    PollFor(TGameInfo::FIRST_RECONNECT_DELAY);
    int64_t delay = TGameInfo::FIRST_RECONNECT_DELAY * 2;
    for (int failed = 0; failed < 8; ++failed) {
        PollFor(delay);
        delay = std::min(delay * 2, TGameInfo::MAX_RECONNECT_DELAY);
    }
    ASSERT_EQ(delay, TGameInfo::MAX_RECONNECT_DELAY);

    // The master is back: no attempt before the wait is over, then one, which takes.
    ASSERT_TRUE(StartMaster(port_));
    PollFor(delay - 1);
    Settle();
    EXPECT_EQ(Peers(), 0u) << "no attempt before the wait is over";
    PollFor(1);
    Settle();
    EXPECT_TRUE(TGameInfo::MasterReachable());
    ASSERT_EQ(Peers(), 1u);
    EXPECT_EQ(master_->MasterServerConnections[0]->GameName, "Drovask") << "registered again";
    EXPECT_EQ(Advertised(), "Night Yard;") << "its server advertised again";
    EXPECT_TRUE(log_.Contains("[ERROR]Connection to master server went away."));
    EXPECT_TRUE(log_.Contains("Reconnected to master server."));
    EXPECT_FALSE(log_.HasLineWith("[FATAL]"));
}

TEST_F(MasterRestart, AQuickRestartIsMetAfterTheFirstDelayAndAnUnregisteredServerStaysUnlisted)
{
    TGameInfo::UnregisterServer();
    master_.reset();
    Settle();
    ASSERT_TRUE(StartMaster(port_));
    PollFor(TGameInfo::FIRST_RECONNECT_DELAY - 1);
    Settle();
    EXPECT_EQ(Peers(), 0u);
    PollFor(1);
    Settle();
    ASSERT_EQ(Peers(), 1u);
    EXPECT_EQ(Advertised(), "");

    // A connection ended on purpose is not made again.
    TGameInfo::Disconnect();
    Settle();
    master_->Step(1);
    PollFor(TGameInfo::MAX_RECONNECT_DELAY);
    Settle();
    EXPECT_EQ(Peers(), 0u);
}

// The master's machine drops the connection attempts (here a listener that never takes a
// connection, its queue full, makes them meet no answer at all): an attempt is given up like a
// refused one once the next delay has passed, so the game connects once the master is back.
TEST_F(MasterRestart, AnAttemptThatMeetsNoAnswerIsGivenUpAndTheNextOneFindsTheMasterBack)
{
    master_.reset();
    Settle();
    auto silent = TTcpSocket::Listen("127.0.0.1", port_, 0);
    ASSERT_TRUE(silent);
    const auto queued = TTcpSocket::Connect("127.0.0.1", port_);
    ASSERT_TRUE(queued);
    pollfd waiting{silent->Handle(), POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 5000), 1) << "the one connection its queue holds";

    PollFor(TGameInfo::FIRST_RECONNECT_DELAY);
    EXPECT_FALSE(TGameInfo::MasterReachable()) << "the attempt meets no answer";
    PollFor(TGameInfo::FIRST_RECONNECT_DELAY);  // the next delay, twice the first, begins now

    silent.reset();
    ASSERT_TRUE(StartMaster(port_));
    PollFor(TGameInfo::FIRST_RECONNECT_DELAY * 2);
    Settle();
    EXPECT_TRUE(TGameInfo::MasterReachable());
    ASSERT_EQ(Peers(), 1u);
    EXPECT_EQ(Advertised(), "Night Yard;");
}

}  // namespace
