// A machine's own stall is not its peer's silence. Two machines over loopback ENet on a busy
// system: the host stalls for a while (a map load), so the client's packet waits for its
// acknowledgement; just after the host acknowledges it, the client stalls in turn. Each stall
// is shorter than the time-out, the two together longer: when the client services its socket
// again, the acknowledgement is waiting there and the connection stays on both sides.
#include "net/enet_socket.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Services only the socket for ms of real time, as its machine alone runs meanwhile.
void ServiceAlone(const std::shared_ptr<TENetSocket>& socket, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        socket->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(ENetOwnStall, StallsOnBothSidesThatTogetherPassTheTimeOutLoseNoConnection)
{
    const int stallMs = TENetSocket::PEER_TIMEOUT_MS / 2 + 1000;
    EngineServices().Network.PumpSockets = ENet_UpdateSockets;
    const int port = FreeUdpPort();
    auto host = ENet_CreateTCPSocket(0, 0);
    ENet_BindSocket(host, port);
    ASSERT_EQ(ENet_SocketListen(host), 1);
    auto client = ENet_CreateTCPSocket(0, 0);
    ASSERT_EQ(ENet_ConnectSocket(client, LOOPBACK_ADDRESS, port, 0, 0), 1);
    std::shared_ptr<TENetSocket> peer;
    ASSERT_TRUE(PumpUntil([&] { return (peer = ENet_SocketAccept(host)) != nullptr; }));

    ENet_WritePacket(client, TBank(std::vector<uint8_t>{1, 2, 3}), 1, 0);
    ServiceAlone(client, stallMs);  // the host stalls
    ASSERT_TRUE(PumpUntil([&] { return ENet_SocketReadAvailPackets(peer) > 0; }, [&] { host->Update(); }));
    ServiceAlone(host, stallMs);  // then the client does

    client->Update();
    EXPECT_EQ(ENet_SocketConnected(client), 1) << "the client took its own stall for the host's silence";
    PumpUntil([] { return false; }, ENet_UpdateSockets, 500);
    EXPECT_EQ(ENet_SocketConnected(client), 1);
    EXPECT_EQ(ENet_SocketConnected(peer), 1);
    ENet_CloseSocket(client);
    ENet_CloseSocket(host);
    PumpUntil([] { return TENetSocket::Sockets().IsEmpty(); });
    EngineServices().Network.PumpSockets = nullptr;
}

}  // namespace
