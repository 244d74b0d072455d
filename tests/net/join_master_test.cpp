// The join's usergroup check against the master server: the real drovask-master with a
// seeded database, and a master that never answers while the host has players to serve.
#include "engine/log_capture.h"
#include "net/inet_interfaces.h"
#include "net/master/master_database.h"
#include "net/master_client_services.h"
#include "net/pumping_wait.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "scripted_tcp_server.h"
#include "support/master_process.h"
#include "support/net_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The host's link to the master, as the game's start-up makes it.
void ConnectHostToMaster(TMachine& host, int port)
{
    auto& services = MasterClientServices();
    services.GameName = [] { return std::string("Drovask"); };
    services.PumpEvents = PumpSocketsAndWindow;
    host.Act([&] {
        ASSERT_EQ(TGameInfo::Connect("127.0.0.1", port), 1);
        TGameInfo::RegisterClient();
    });
}

class JoinAgainstMaster : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterMasterClasses();
        const std::string database = (temp_.Path() / "master.db").string();
        {
            TMasterDatabase seed(database);
            seed.AddUsergroup("fp-banned", "Drovask", "BANNED");
            seed.AddUsergroup("fp-later", "Drovask", "player");
            seed.AddUsergroup("fp-later", "Drovask", "banned");
            seed.AddUsergroup(GetHardwareFingerprint(), "Drovask", "DEVELOPER");
        }
        master_ = std::make_unique<TMasterProcess>(database);
        ASSERT_TRUE(master_->Started());
        ASSERT_TRUE(harness_.Listen());
        ConnectHostToMaster(harness_.Host, master_->Port);
    }
    void TearDown() override
    {
        TGameInfo::Disconnect();
        MasterClientServices() = TMasterClientServices{};
    }

    TTempDir temp_;
    TSessionHarness harness_;
    std::unique_ptr<TMasterProcess> master_;
};

TEST_F(JoinAgainstMaster, OnlyAFirstUsergroupBannedKeepsAPlayerOut)
{
    struct TBanCase {
        const char* Fingerprint;
        int Code;
        std::vector<std::string> Groups;
    };
    const std::vector<TBanCase> cases = {
        {"fp-banned", JOIN_BANNED, {}},
        {"fp-later", 0, {"player", "banned"}},
        {"fp-unknown", 0, {}},
        // An empty fingerprint would ask for the host's own groups.
        {"", 0, {}},
    };
    for (const auto& banCase : cases) {
        SCOPED_TRACE(banCase.Fingerprint);
        TLogCapture log("ban-case.log");
        TRawPeer peer(harness_.Port);
        peer.Send(PACKET_CONNECT, JoinRequestBytes("Player", banCase.Fingerprint, "", {}));
        ASSERT_TRUE(harness_.StepUntil([&] {
            peer.Collect();
            return !peer.Received.empty();
        }));
        EXPECT_EQ(peer.Received.front()->Stream->ReadByte(), banCase.Code);
        if (banCase.Code == 0) {
            EXPECT_EQ(harness_.Host.Act([] { return TNetworkClient::FindByID(0)->_usergroups; }), banCase.Groups);
        } else {
            EXPECT_TRUE(log.HasLineWith("Client 0 (Player) connection was ignored as master server indicates they are banned."));
        }
        // Gone before the next one joins.
        peer.Machine.Act([] { CurrentNetwork().Close(); });
        harness_.StepUntil([&] { return harness_.Host.Act([] { return CurrentNetwork().ClientList.IsEmpty(); }); });
    }
}

TEST(JoinAgainstASilentMaster, TheHostKeepsServingItsPlayersWhileItWaits)
{
    RegisterMasterClasses();
    // The clock moves 20 ms with each pass over the machines, so the host's wait for the
    // master and the joiner's wait for the host count passes, not the time a loaded machine
    // lets them have: the master's ten seconds are 500 passes. (Run at twenty times real time,
    // a joiner descheduled for a second gave up on the host.)
    std::atomic<int64_t> now{1000};
    SetClockSource([&now] { return now.load(); });
    {
        TTempDir temp;
        TSessionHarness harness;
        const auto harnessPass = EngineServices().Network.PumpSockets;
        const auto pass = [&now, harnessPass] {
            now += 20;
            harnessPass();
        };
        EngineServices().Network.PumpSockets = pass;
        ASSERT_TRUE(harness.Listen());
        int first = -1;
        auto& player = harness.Join("first", "", first);
        ASSERT_EQ(first, 0);

        TScriptedTcpServer silent([](TScriptedConnection& connection) {
            while (connection.ReadSome(50)) {
            }
        });
        ConnectHostToMaster(harness.Host, silent.Port());
        const int64_t waitStarted = MilliSecs();
        int second = -1;
        harness.Join("second", "", second);
        EXPECT_EQ(second, 0) << "no usergroups, but in";
        EXPECT_GE(MilliSecs() - waitStarted, TGameInfo::REPLY_TIMEOUT) << "the host did wait for the master";

        // The first player's pings kept arriving during the wait, and it is still there.
        const int64_t heard = harness.Host.Act([] { return TNetworkClient::FindByID(0)->_socket->_lastPacketTime; });
        EXPECT_GT(heard, waitStarted + TGameInfo::REPLY_TIMEOUT / 2);
        EXPECT_TRUE(PumpUntil([&] { return player.Act([] { return CurrentNetwork().PingSamples.size(); }) > 0; }, pass));
        EXPECT_EQ(harness.Host.Act([] { return CurrentNetwork().ClientList.Count(); }), 2u);
        EXPECT_TRUE(player.Act([] { return ENet_SocketConnected(CurrentNetwork().Socket) == 1; }));
        TGameInfo::Disconnect();
        MasterClientServices() = TMasterClientServices{};
    }
    SetClockSource(nullptr);
}

}  // namespace
