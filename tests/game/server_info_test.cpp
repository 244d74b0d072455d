// The server's entry on the master server, kept up to date by the in-game state's tick on a
// replaced clock: what a registration says and in which order, the heartbeat, re-registering
// when participants or the map change, and a server with "-closeonnoclients 1" ending once the
// last participant has left. The master end is a connection over loopback that writes down
// every registration it receives.
#include "engine/log_capture.h"
#include "game_test_support.h"
#include "net/game_info.h"
#include "net/master_client_services.h"
#include "net/master_connection.h"
#include "support/loopback_pair.h"

#include <chrono>
#include <thread>

namespace {

// Keeps a copy of each registration in the order of arrival and never clears the list, so the
// tests compare running totals. The using line keeps the base's other overloads of Handle visible,
// which declaring this one would hide.
class TRegistrationRecorder : public TMasterMessageHandler {
public:
    using TMasterMessageHandler::Handle;
    void Handle(TServerRegistrationMessage& message, TMasterConnection&) override { Registrations.push_back(message); }
    std::vector<TServerRegistrationMessage> Registrations;
};

// Both ends of the connection live in this process: the game writes to the global
// MasterConnection, and the test polls masterEnd_ to read what came. Nothing reaches the recorder
// until Received is called.
class ServerInfoTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RegisterMasterClasses();
        recorder_ = std::make_shared<TRegistrationRecorder>();
        masterEnd_ = TMasterConnection::Create(pair_.Server, recorder_);
        MasterConnection = TMasterConnection::Create(pair_.Client);
        // Stands in for the address lookup, so that the port in a registration is a known one.
        MasterClientServices().HostingNatResult = [] {
            TNatEndpoints nat;
            nat.ExternalHost = "127.0.0.1";
            nat.ExternalPort = 27015;
            return nat;
        };
        TGameINIFile& config = NetworkConfig();
        config.Game_IsServer = 1;
        config.Game_ServerName = "Night Yard";
        config.Game_StartMap = "start";
        config.Game_Password = "hunter2";
        config.Game_DoNotAdvertise = 1;
    }
    void TearDown() override
    {
        // The connection and the services are global, so they are put back before the base fixture
        // goes.
        MasterConnection = nullptr;
        MasterClientServices() = TMasterClientServices{};
        GameTest::TearDown();
    }

    // The registrations the master has received so far: those already sent arrive within
    // the polls, and a few more polls find none that was not sent.
    const std::vector<TServerRegistrationMessage>& Received()
    {
        // Polls for at least 20 ms even when something has already arrived, because the tests also
        // rely on nothing more coming. The result refers to the recorder's own list, which a later
        // call can extend.
        for (int i = 0; i < 20; ++i) {
            masterEnd_->Poll(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return recorder_->Registrations;
    }
    void Tick(int64_t ms)
    {
        // The clock moves before the update, so Tick(1) makes the update see a time one
        // millisecond later than the last.
        now_ += ms;
        state_->UpdateServerInfo();
    }

    TLoopbackPair pair_;
    std::shared_ptr<TRegistrationRecorder> recorder_;
    std::shared_ptr<TMasterConnection> masterEnd_;
};

TEST_F(ServerInfoTest, ARegistrationNamesTheServerItsMapPlayersAndKind)
{
    Participant(0);
    state_->RegisterServer();
    // Set directly, without loading a map, as a registration needs only the name.
    state_->_mapURL = "pak::Bin\\Maps\\courtyard.map";
    NetworkConfig().Game_CloseOnNoClients = 1;
    state_->RegisterServer();

    const auto& received = Received();
    ASSERT_EQ(received.size(), 2u);
    const auto& first = received[0];
    EXPECT_EQ(first.Name, "Night Yard");
    EXPECT_EQ(first.Map, "start") << "the start map until a map is loaded";
    EXPECT_EQ(first.CurrentPlayers, 1);
    EXPECT_EQ(first.TotalPlayers, 4);
    EXPECT_EQ(first.Port, 27015);
    EXPECT_EQ(first.Password, "1") << "only whether there is a password";
    EXPECT_EQ(first.DoNotAdvertise, 1);
    EXPECT_EQ(first.Dedicated, 1);
    EXPECT_EQ(received[1].Map, "pak::Bin\\Maps\\courtyard.map");
    EXPECT_EQ(received[1].Dedicated, 0) << "a server that closes without players is not a dedicated one";
}

TEST_F(ServerInfoTest, AHeartbeatEveryFiveMinutesAndAtOnceOnEveryChange)
{
    Tick(1);
    EXPECT_EQ(Received().size(), 1u) << "the first tick is past the timer set at construction";
    // Exactly one interval after the first registration nothing is sent yet; the one millisecond
    // that follows makes the difference, so the timer has to be exceeded and not just reached.
    Tick(TGameState::HEARTBEAT_INTERVAL);
    EXPECT_EQ(Received().size(), 1u);
    Tick(1);
    EXPECT_EQ(Received().size(), 2u) << "the heartbeat";

    // From here on each tick adds a single millisecond, far from the next heartbeat, so any new
    // registration comes from the change itself.
    const auto joiner = Participant(0);
    Tick(1);
    ASSERT_EQ(Received().size(), 3u) << "a participant joined";
    EXPECT_EQ(Received().back().CurrentPlayers, 1);
    Tick(1);
    EXPECT_EQ(Received().size(), 3u) << "nothing changed since";

    state_->_mapURL = "pak::Bin\\Maps\\start.map";
    Tick(1);
    ASSERT_EQ(Received().size(), 4u) << "the map changed";
    EXPECT_EQ(Received().back().Map, "pak::Bin\\Maps\\start.map");

    CurrentNetwork().ClientList.Remove(joiner.get());
    Tick(1);
    ASSERT_EQ(Received().size(), 5u) << "the participant left";
    EXPECT_EQ(Received().back().CurrentPlayers, 0);
}

TEST_F(ServerInfoTest, OnlyAServerProcessRegisters)
{
    NetworkConfig().Game_IsServer = 0;
    // A new participant and a full interval would each make a server register, so the empty list
    // is down to Game_IsServer alone.
    Participant(0);
    state_->RegisterServer();
    Tick(TGameState::HEARTBEAT_INTERVAL + 1);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(state_->_maximumClientsConnected, 1) << "the most participants are counted everywhere";
}

TEST_F(ServerInfoTest, AServerThatClosesWithoutPlayersEndsAfterTheLastOneLeft)
{
    TLogCapture log;
    NetworkConfig().Game_CloseOnNoClients = 1;
    // An empty server must wait for its first player, or it would end right after starting.
    Tick(1);
    Tick(1);
    EXPECT_EQ(GameEngine->_close, 0) << "nobody has played here yet";

    const auto first = Participant(0);
    const auto second = Participant(1);
    Tick(1);
    CurrentNetwork().ClientList.Remove(first.get());
    Tick(1);
    EXPECT_EQ(GameEngine->_close, 0) << "one is still here";
    CurrentNetwork().ClientList.Remove(second.get());
    Tick(1);
    EXPECT_EQ(GameEngine->_close, 1) << "the main loop ends and the clean-up unregisters";
    EXPECT_TRUE(log.HasLineWith("Server closing down, no players online."));
    // The tick that closes the server also sends the registration with 0 players.
    EXPECT_EQ(Received().back().CurrentPlayers, 0) << "the master heard of the leave first";

    // Takes the closing back by hand. The server is still empty and has had players, so only the
    // switch differs from the tick that closed it.
    GameEngine->_close = 0;
    NetworkConfig().Game_CloseOnNoClients = 0;
    Tick(1);
    EXPECT_EQ(GameEngine->_close, 0) << "without the switch the server stays";
}

}  // namespace
