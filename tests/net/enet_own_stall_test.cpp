// Stalls on a busy system (a map load, a machine loaded by other programs) over loopback ENet.
// - A machine's own stall is not its peer's silence. The host stalls for a while, so the
//   client's packet waits for its acknowledgement; just after the host acknowledges it, the
//   client stalls in turn. Each stall is shorter than the time-out, the two together longer:
//   when the client services its socket again, the acknowledgement is waiting there and the
//   connection stays on both sides.
// - A packet lost just after a stall is sent again soon. A machine that stalled reads the
//   acknowledgements of what it sent before only afterwards, and ENet takes the stall for the
//   network's round trip. The next packet the network lost was then sent again only after
//   about that long, twice as long the time after, and a second loss cost the connection
//   though the peer answered everything else. Later sendings back off from a second to a
//   longest wait that still sends several times within the time-out (on ENet's own clock,
//   which the test moves on), and a peer that answers nothing is still given up at the
//   time-out.
// - The time-outs stretched for a stall are put back once what came meanwhile is read: a
//   peer that then falls silent is given up as late as any other. A stall is made here by
//   moving the time of the last servicing back, with no wait.
// - A peer is heard from when it acknowledges anything, though it sends no payload (a long
//   map load), and only then; on the program's replaceable clock.
#include "net/enet_socket.h"
#include "platform/clock.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// A listening host and a client connected to it, the host's socket for the client as peer.
class TLoopbackPair : public testing::Test {
protected:
    std::shared_ptr<TENetSocket> host_, client_, peer_;

    void SetUp() override
    {
        EngineServices().Network.PumpSockets = ENet_UpdateSockets;
        const int port = FreeUdpPort();
        host_ = ENet_CreateTCPSocket(0, 0);
        ENet_BindSocket(host_, port);
        ASSERT_EQ(ENet_SocketListen(host_), 1);
        client_ = ENet_CreateTCPSocket(0, 0);
        ASSERT_EQ(ENet_ConnectSocket(client_, LOOPBACK_ADDRESS, port, 0, 0), 1);
        ASSERT_TRUE(PumpUntil([&] { return (peer_ = ENet_SocketAccept(host_)) != nullptr; }));
    }
    void TearDown() override
    {
        for (const auto& socket : {host_, client_})
            if (socket && socket->_enetHost) socket->_enetHost->intercept = nullptr;
        ENet_CloseSocket(client_);
        ENet_CloseSocket(host_);
        PumpUntil([] { return TENetSocket::Sockets().IsEmpty(); });
        EngineServices().Network.PumpSockets = nullptr;
    }
};

// Services only the socket for ms of real time, as its machine alone runs meanwhile.
void ServiceAlone(const std::shared_ptr<TENetSocket>& socket, int ms)
{
    const auto end = TClock::now() + std::chrono::milliseconds(ms);
    while (TClock::now() < end) {
        socket->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class ENetOwnStall : public TLoopbackPair {};

TEST_F(ENetOwnStall, StallsOnBothSidesThatTogetherPassTheTimeOutLoseNoConnection)
{
    const int stallMs = TENetSocket::PEER_TIMEOUT_MS / 2 + 1000;
    ENet_WritePacket(client_, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
    ServiceAlone(client_, stallMs);  // the host stalls
    ASSERT_TRUE(PumpUntil([&] { return ENet_SocketReadAvailPackets(peer_) > 0; }, [&] { host_->Update(); }));
    ServiceAlone(host_, stallMs);  // then the client does

    client_->Update();
    EXPECT_EQ(ENet_SocketConnected(client_), 1) << "the client took its own stall for the host's silence";
    PumpUntil([] { return false; }, ENet_UpdateSockets, 500);
    EXPECT_EQ(ENet_SocketConnected(client_), 1);
    EXPECT_EQ(ENet_SocketConnected(peer_), 1);
}

// Datagrams this long carry the packet the network loses; the rest (pings and
// acknowledgements) pass.
constexpr std::size_t LOST_PACKET_BYTES = 600;
TClock::time_point losingUntil;

int LoseLongDatagrams(ENetHost* host, ENetEvent*)
{
    return host->receivedDataLength > LOST_PACKET_BYTES / 2 && TClock::now() < losingUntil ? 1 : 0;
}

class ENetResendAfterStall : public TLoopbackPair {};

TEST_F(ENetResendAfterStall, APacketLostJustAfterAStallIsSentAgainWithinSeconds)
{
    // The client sends, then stalls while the host answers at once.
    ENet_WritePacket(client_, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
    client_->Update();
    ServiceAlone(host_, TENetSocket::PEER_TIMEOUT_MS / 2);
    ASSERT_EQ(ENet_SocketReadAvailPackets(peer_), 1);
    client_->Update();

    // The network loses the next packet, and its sending again a second later.
    host_->_enetHost->intercept = LoseLongDatagrams;
    losingUntil = TClock::now() + std::chrono::milliseconds(TENetSocket::FIRST_RESEND_WAIT_MS * 3 / 2);
    const auto sentAt = TClock::now();
    ENet_WritePacket(client_, TBank(std::vector<uint8_t>(LOST_PACKET_BYTES, 7)), 1, 0);
    const bool arrived = PumpUntil([&] { return ENet_SocketReadAvailPackets(peer_) > 1; }, ENet_UpdateSockets,
                                   TENetSocket::PEER_TIMEOUT_MS * 2);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - sentAt).count();
    EXPECT_TRUE(arrived);
    EXPECT_LT(waited, 5 * TENetSocket::FIRST_RESEND_WAIT_MS) << "sent again only after the stall's length";
    EXPECT_EQ(ENet_SocketConnected(client_), 1);
    EXPECT_EQ(ENet_SocketConnected(peer_), 1);
}

// A quiet connection (one packet in flight and nothing else to send, as while a map change
// waits for it) just after a stall, whose network loses that packet for over half the
// time-out and then passes it again. With each wait twice the last (1, 2, 4, 8 s), nothing
// was sent between 7 s and 15 s, and at 15 s the peer was given up though it answered
// everything from 8 s on. The next sending comes at most the longest wait after the network
// passes the packet again.
TEST_F(ENetResendAfterStall, APacketLostForHalfTheTimeOutArrivesSoonAfterTheNetworkPassesItAgain)
{
    // What ENet estimates as the round trip after a stall of that long.
    client_->_enetPeer->roundTripTime = TENetSocket::PEER_TIMEOUT_MS / 2;
    client_->_enetPeer->roundTripTimeVariance = 0;
    host_->_enetHost->intercept = LoseLongDatagrams;
    losingUntil = TClock::now() + std::chrono::milliseconds(TENetSocket::PEER_TIMEOUT_MS / 2 + 1000);
    ENet_WritePacket(client_, TBank(std::vector<uint8_t>(LOST_PACKET_BYTES, 7)), 1, 0);
    const bool arrived = PumpUntil([&] { return ENet_SocketReadAvailPackets(peer_) > 0 || !ENet_SocketConnected(client_); },
                                   ENet_UpdateSockets, TENetSocket::PEER_TIMEOUT_MS * 2) &&
                         ENet_SocketReadAvailPackets(peer_) > 0;
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - losingUntil).count();
    EXPECT_TRUE(arrived);
    EXPECT_LT(late, TENetSocket::MOST_RESEND_WAIT_MS + TENetSocket::FIRST_RESEND_WAIT_MS)
        << "sent again only long after the network passed it";
    EXPECT_EQ(ENet_SocketConnected(client_), 1);
    EXPECT_EQ(ENet_SocketConnected(peer_), 1);
}

int LoseEverything(ENetHost*, ENetEvent*) { return 1; }

// Sent again and again, a packet to a peer that answers nothing still costs the connection
// once the time-out has passed, and not much later.
TEST_F(ENetResendAfterStall, APeerThatAnswersNothingIsGivenUpAtTheTimeOut)
{
    host_->_enetHost->intercept = LoseEverything;
    const auto sentAt = TClock::now();
    ENet_WritePacket(client_, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return !ENet_SocketConnected(client_); }, ENet_UpdateSockets, TENetSocket::PEER_TIMEOUT_MS * 2));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - sentAt).count();
    EXPECT_GE(waited, TENetSocket::PEER_TIMEOUT_MS);
    EXPECT_LT(waited, TENetSocket::PEER_TIMEOUT_MS + 3 * TENetSocket::MOST_RESEND_WAIT_MS);
}

// The waits between the sendings of a packet to a peer that answers nothing, on ENet's clock,
// which stands still but for the test's steps of 10 ms: ENet's own (the round trip it
// estimates, twice as long each further time), held to a second after the first sending and
// to twice the one before after each further one, up to the longest. The peer is given up
// once the time-out has passed, when the next sending of a packet in flight falls due (ENet's
// own commands too), so within the longest wait after it.
struct TResendWaitCase {
    const char* Name;
    enet_uint32 RoundTripMs;           // ENet's estimate as the packet is first sent
    std::vector<enet_uint32> WaitsMs;  // between one sending and the next
};

void PrintTo(const TResendWaitCase& c, std::ostream* out) { *out << c.Name; }

class ENetResendWaits : public TLoopbackPair, public testing::WithParamInterface<TResendWaitCase> {};

// The reliable packet the peer holds in flight; null when there is none.
const ENetOutgoingCommand* PacketInFlight(ENetPeer& peer)
{
    for (ENetListIterator it = enet_list_begin(&peer.sentReliableCommands); it != enet_list_end(&peer.sentReliableCommands);
         it = enet_list_next(it)) {
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
        if (command->packet) return command;
    }
    return nullptr;
}

TEST_P(ENetResendWaits, ThePacketIsSentAgainAfterWaitsThatDoubleFromASecondUpToTheLongest)
{
    const TResendWaitCase& c = GetParam();
    constexpr enet_uint32 STEP_MS = 10;
    // What the test's own steps may add to a wait: a step, and the moment between setting
    // ENet's clock and ENet reading it.
    constexpr enet_uint32 LATE_MS = STEP_MS + 90;
    // Nothing else in flight: the time-out runs from the first sending still unanswered.
    ASSERT_TRUE(PumpUntil([&] { return enet_list_empty(&client_->_enetPeer->sentReliableCommands); }));
    host_->_enetHost->intercept = LoseEverything;
    client_->_enetHost->intercept = LoseEverything;
    ENetPeer& peer = *client_->_enetPeer;
    peer.roundTripTime = c.RoundTripMs;
    peer.roundTripTimeVariance = 0;
    ENet_WritePacket(client_, TBank(std::vector<uint8_t>(LOST_PACKET_BYTES, 7)), 1, 0);

    // Both ends run on until each has given the other up.
    const enet_uint32 start = enet_time_get();
    std::vector<enet_uint32> sentAt;
    std::optional<enet_uint32> givenUp;
    for (enet_uint32 now = start; (ENet_SocketConnected(client_) || ENet_SocketConnected(peer_)) &&
                                  now - start < 3 * TENetSocket::PEER_TIMEOUT_MS;
         now += STEP_MS) {
        enet_time_set(now);
        host_->Update();
        client_->Update();
        if (!ENet_SocketConnected(client_)) {
            if (!givenUp) givenUp = now - start;
            continue;
        }
        const ENetOutgoingCommand* packet = PacketInFlight(peer);
        if (packet && packet->sendAttempts > sentAt.size()) sentAt.push_back(packet->sentTime);
    }

    ASSERT_TRUE(givenUp) << "the peer is given up";
    ASSERT_FALSE(sentAt.empty());
    std::vector<enet_uint32> waits;
    for (std::size_t i = 1; i < sentAt.size(); ++i) waits.push_back(sentAt[i] - sentAt[i - 1]);
    ASSERT_EQ(waits.size(), c.WaitsMs.size()) << "waits " << testing::PrintToString(waits);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_GE(waits[i], c.WaitsMs[i]) << "wait " << i;
        EXPECT_LT(waits[i], c.WaitsMs[i] + LATE_MS) << "wait " << i;
    }
    EXPECT_GE(*givenUp, static_cast<enet_uint32>(TENetSocket::PEER_TIMEOUT_MS));
    EXPECT_LT(*givenUp, static_cast<enet_uint32>(TENetSocket::PEER_TIMEOUT_MS + TENetSocket::MOST_RESEND_WAIT_MS) + LATE_MS);
}

// Just after a stall the estimate is seconds: the sendings come at 0, 1, 3, 7 and 11 s, and the
// next one due falls on the time-out. A round trip of a tenth of a second keeps ENet's first
// waits and sends until 14.3 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ENetResendWaits,
    testing::Values(TResendWaitCase{"JustAfterAStall", TENetSocket::PEER_TIMEOUT_MS / 2, {1000, 2000, 4000, 4000}},
                    TResendWaitCase{"ATenthOfASecond", 100, {100, 200, 400, 800, 1600, 3200, 4000, 4000}}),
    [](const testing::TestParamInfo<TResendWaitCase>& info) { return std::string(info.param.Name); });

// The time-outs of the host's peers, the longest ENet held while it read a datagram.
enet_uint32 timeoutWhileReading = 0;

int NoteTimeoutWhileReading(ENetHost* host, ENetEvent*)
{
    for (std::size_t i = 0; i < host->peerCount; ++i)
        if (host->peers[i].state == ENET_PEER_STATE_CONNECTED)
            timeoutWhileReading = std::max(timeoutWhileReading, host->peers[i].timeoutMaximum);
    return 0;
}

TEST_F(ENetOwnStall, TheTimeOutsStretchedForAStallArePutBackOnceWhatCameIsRead)
{
    using std::chrono::milliseconds;
    struct TGapCase {
        const char* Name;
        int64_t GapMs;  // since the socket was serviced last
        int64_t StretchedAtLeastMs;
    };
    const TGapCase cases[] = {
        {"a stall", 8000, 8000},
        {"a gap shorter than a stall", TENetSocket::STALL_MS / 2, 0},
    };
    for (const auto& [name, socket, to] : {std::tuple{"the listening host", host_, client_},
                                           std::tuple{"the connecting client", client_, peer_}}) {
        for (const auto& gap : cases) {
            SCOPED_TRACE(std::string(name) + ", " + gap.Name);
            // A packet from the other end waits to be read.
            ENet_WritePacket(to, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
            ENet_FlushSocket(to);
            enet_uint32 readable = ENET_SOCKET_WAIT_RECEIVE;
            ASSERT_EQ(enet_socket_wait(socket->_enetHost->socket, &readable, 5000), 0);
            ASSERT_EQ(readable, static_cast<enet_uint32>(ENET_SOCKET_WAIT_RECEIVE));

            socket->_enetHost->intercept = NoteTimeoutWhileReading;
            timeoutWhileReading = 0;
            socket->_lastServiced = TClock::now() - milliseconds(gap.GapMs);
            socket->Update();
            socket->_enetHost->intercept = nullptr;
            EXPECT_GE(timeoutWhileReading,
                      static_cast<enet_uint32>(TENetSocket::PEER_TIMEOUT_MS + gap.StretchedAtLeastMs));
            if (gap.StretchedAtLeastMs == 0) {
                EXPECT_EQ(timeoutWhileReading, static_cast<enet_uint32>(TENetSocket::PEER_TIMEOUT_MS));
            }
            for (std::size_t i = 0; i < socket->_enetHost->peerCount; ++i) {
                const ENetPeer& peer = socket->_enetHost->peers[i];
                if (peer.state != ENET_PEER_STATE_CONNECTED) continue;
                EXPECT_EQ(peer.timeoutMinimum, static_cast<enet_uint32>(TENetSocket::PEER_TIMEOUT_MS)) << "peer " << i;
                EXPECT_EQ(peer.timeoutMaximum, static_cast<enet_uint32>(TENetSocket::PEER_TIMEOUT_MS)) << "peer " << i;
            }
            ASSERT_EQ(ENet_SocketReadAvailPackets(socket == host_ ? peer_ : client_), 1);
            ENet_ReadPacket(socket == host_ ? peer_ : client_);
        }
    }
}

class ENetPeerHeard : public TLoopbackPair {
protected:
    void TearDown() override
    {
        SetClockSource(nullptr);
        TLoopbackPair::TearDown();
    }
    int64_t now_ = 1000000;
};

TEST_F(ENetPeerHeard, APeerIsHeardFromWhenItAcknowledgesAndNotOtherwise)
{
    SetClockSource([this] { return now_; });
    host_->Update();  // what the connection's start left on its way
    const int64_t payloadHeard = peer_->_lastPacketTime;
    // ENet notes when it last heard from a peer to the millisecond: the acknowledgement below
    // comes in a later one.
    const enet_uint32 heardBefore = peer_->_enetPeer->lastReceiveTime;
    PumpUntil([&] { return ENET_TIME_DIFFERENCE(enet_time_get(), heardBefore) > 0; }, [] {});

    now_ = 2000000;
    ENet_WritePacket(peer_, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
    ENet_FlushSocket(peer_);
    ASSERT_TRUE(PumpUntil([&] { return ENet_SocketReadAvailPackets(client_) > 0; }, [&] { client_->Update(); }));
    EXPECT_TRUE(PumpUntil([&] { return peer_->LastHeardTime() == 2000000; }, [&] { host_->Update(); }))
        << "the acknowledgement was not heard; last heard at " << peer_->LastHeardTime();
    EXPECT_EQ(peer_->_lastPacketTime, payloadHeard) << "an acknowledgement is no payload";

    // The client sends nothing more.
    now_ = 3000000;
    host_->Update();
    EXPECT_EQ(peer_->LastHeardTime(), 2000000);
}

}  // namespace
