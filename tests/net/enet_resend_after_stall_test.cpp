// A packet lost just after a stall is sent again soon. A machine that stalls (a long load on
// a busy system) reads the acknowledgements of what it sent before only afterwards, and ENet
// takes the stall for the network's round trip. The next packet the network lost was then
// sent again only after about that long, twice as long the time after, and a second loss
// cost the connection though the peer answered everything else.
#include "net/enet_socket.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

// Datagrams this long carry the packet the network loses; the rest (pings and
// acknowledgements) pass.
constexpr std::size_t LOST_PACKET_BYTES = 600;
TClock::time_point losingUntil;

int LoseLongDatagrams(ENetHost* host, ENetEvent*)
{
    return host->receivedDataLength > LOST_PACKET_BYTES / 2 && TClock::now() < losingUntil ? 1 : 0;
}

TEST(ENetResendAfterStall, APacketLostJustAfterAStallIsSentAgainWithinSeconds)
{
    EngineServices().Network.PumpSockets = ENet_UpdateSockets;
    const int port = FreeUdpPort();
    auto host = ENet_CreateTCPSocket(0, 0);
    ENet_BindSocket(host, port);
    ASSERT_EQ(ENet_SocketListen(host), 1);
    auto client = ENet_CreateTCPSocket(0, 0);
    ASSERT_EQ(ENet_ConnectSocket(client, LOOPBACK_ADDRESS, port, 0, 0), 1);
    std::shared_ptr<TENetSocket> peer;
    ASSERT_TRUE(PumpUntil([&] { return (peer = ENet_SocketAccept(host)) != nullptr; }));

    // The client sends, then stalls while the host answers at once.
    ENet_WritePacket(client, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
    client->Update();
    PumpUntil([] { return false; }, [&] { host->Update(); }, TENetSocket::PEER_TIMEOUT_MS / 2);
    ASSERT_EQ(ENet_SocketReadAvailPackets(peer), 1);
    client->Update();

    // The network loses the next packet, and its sending again a second later.
    host->_enetHost->intercept = LoseLongDatagrams;
    losingUntil = TClock::now() + std::chrono::milliseconds(TENetSocket::MOST_RESEND_WAIT_MS * 3 / 2);
    const auto sentAt = TClock::now();
    ENet_WritePacket(client, TBank(std::vector<uint8_t>(LOST_PACKET_BYTES, 7)), 1, 0);
    const bool arrived = PumpUntil([&] { return ENet_SocketReadAvailPackets(peer) > 1; }, ENet_UpdateSockets,
                                   TENetSocket::PEER_TIMEOUT_MS * 2);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - sentAt).count();
    EXPECT_TRUE(arrived);
    EXPECT_LT(waited, 5 * TENetSocket::MOST_RESEND_WAIT_MS) << "sent again only after the stall's length";
    EXPECT_EQ(ENet_SocketConnected(client), 1);
    EXPECT_EQ(ENet_SocketConnected(peer), 1);

    host->_enetHost->intercept = nullptr;
    ENet_CloseSocket(client);
    ENet_CloseSocket(host);
    PumpUntil([] { return TENetSocket::Sockets().IsEmpty(); });
    EngineServices().Network.PumpSockets = nullptr;
}

}  // namespace
