// The ENet wrapper: listening, connecting within its wait, closing, a stall that loses no
// connection, raw datagrams, and the packet queue's simulated latency and traffic figures.
#include "engine/log_capture.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/packet.h"
#include "platform/clock.h"
#include "platform/input/input_device.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Runs both ends of a connection in one process, so one call of ENet_UpdateSockets services them
// together, while calling Update on a single socket leaves the other end stalled. The tests on
// ENetSockets use real loopback sockets and check the state left after listening, connecting and
// closing. Those on PacketQueue use no network: they put frames straight into a socket's queue and
// drive the stream by a clock they move by hand. The pump, clock, input and session are global, so
// each fixture puts back what its tests replace.
class ENetSockets : public testing::Test {
protected:
    void SetUp() override { EngineServices().Network.PumpSockets = ENet_UpdateSockets; }
    void TearDown() override
    {
        for (const auto& socket : TENetSocket::Sockets().ToVector()) socket->Dispose();
        EngineServices() = TEngineServices();
        SetClockSource(nullptr);
        SetCurrentInput(nullptr);
    }

    // Returns the socket even when listening failed; callers look at _listening to tell.
    static std::shared_ptr<TENetSocket> Listen(int port)
    {
        auto socket = ENet_CreateTCPSocket(0, 0);
        ENet_BindSocket(socket, port);
        ENet_SocketListen(socket);
        return socket;
    }

    // Asks whether the socket is still registered, not whether it exists: the test's own pointer
    // keeps the object alive after it has left the list.
    static bool Listed(const std::shared_ptr<TENetSocket>& socket)
    {
        return TENetSocket::Sockets().Contains(socket.get());
    }
};

TEST_F(ENetSockets, ABusyPortLeavesTheSocketNotListening)
{
    TLogCapture log("enet_socket.log");
    // Holds the port for the whole test, so the listener cannot bind it.
    const auto holder = TUdpSocket::Bind();
    auto socket = Listen(holder->LocalPort());
    EXPECT_EQ(socket->_enetHost, nullptr);
    EXPECT_EQ(socket->_listening, 0);
    EXPECT_EQ(ENet_SocketConnected(socket), 0);
    EXPECT_TRUE(log.Contains("[ERROR]Unable to listen on port " + std::to_string(holder->LocalPort()) +
                             ", it may already be in use."));
    socket->Update();  // nothing to service
}

TEST_F(ENetSockets, ClosingAListenerClosesItsClientsFirstAndEveryoneLeavesOnceConfirmed)
{
    const int port = FreeUdpPort();
    auto listener = Listen(port);
    ASSERT_EQ(listener->_listening, 1);
    std::vector<std::shared_ptr<TENetSocket>> clients, peers;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(ENet_CreateTCPSocket(14400, 57600));
        ASSERT_EQ(ENet_ConnectSocket(clients.back(), LOOPBACK_ADDRESS, port, 0, 0), 1);
        std::shared_ptr<TENetSocket> peer;
        // Each client is accepted before the next one connects, so peers[i] belongs to clients[i].
        ASSERT_TRUE(PumpUntil([&] { return (peer = ENet_SocketAccept(listener)) != nullptr; }));
        EXPECT_EQ(ENet_SocketRemoteIP(peer), LOOPBACK_ADDRESS);
        peers.push_back(peer);
    }
    EXPECT_EQ(ENet_SocketAccept(listener), nullptr);

    // Nothing has been pumped since the close, so the checks below see the state in between: peers
    // closed and disconnecting, the listener still listed.
    ENet_CloseSocket(listener);
    for (const auto& peer : peers) {
        EXPECT_EQ(peer->_closed, 1);
        EXPECT_EQ(peer->_disconnecting, 1);
    }
    EXPECT_EQ(listener->_disconnecting, 1);
    EXPECT_TRUE(Listed(listener)) << "it waits for its clients' confirmation";
    ENet_CloseSocket(listener);  // harmless

    // Pumping services the clients too, and so brings the confirmations the listener waits for.
    ASSERT_TRUE(PumpUntil([&] { return !Listed(listener); }));
    for (const auto& peer : peers) EXPECT_FALSE(Listed(peer));
    for (const auto& client : clients) EXPECT_EQ(ENet_SocketConnected(client), 0) << "the server's disconnect";
    // Its port is free again.
    auto again = Listen(port);
    EXPECT_EQ(again->_listening, 1);
}

TEST_F(ENetSockets, ASocketWithNothingToWaitForIsDisposedWhenClosed)
{
    const int port = FreeUdpPort();
    auto listener = Listen(port);
    ENet_CloseSocket(listener);
    EXPECT_FALSE(Listed(listener));
    // Binding the same port again would fail if the closed listener's host still held it.
    EXPECT_EQ(Listen(port)->_listening, 1) << "the port is not held by a closed listener";

    auto unconnected = ENet_CreateTCPSocket(0, 0);
    // Gives the socket a host but no peer, so there is no one whose confirmation closing would
    // have to wait for.
    ENet_PreAllocSocket(unconnected, 0);
    ENet_CloseSocket(unconnected);
    EXPECT_FALSE(Listed(unconnected));
}

TEST_F(ENetSockets, AConnectionNobodyAnswersGivesUpAfter5000Ms)
{
    int64_t now = 10000;
    int pumps = 0;
    SetClockSource([&] { return now; });
    // Each pump moves the clock on by 100 ms, so the wait takes no real time: from 10000 to 15000
    // is 5000 / 100 = 50 pumps, the number checked below.
    EngineServices().Network.PumpSockets = [&] {
        ++pumps;
        now += 100;
        ENet_UpdateSockets();
    };
    const auto silent = TUdpSocket::Bind();  // takes datagrams, answers nothing
    auto socket = ENet_CreateTCPSocket(0, 0);
    EXPECT_EQ(ENet_ConnectSocket(socket, LOOPBACK_ADDRESS, silent->LocalPort(), 0, 1), 0);
    EXPECT_EQ(pumps, 50);
    EXPECT_NE(socket->_enetHost, nullptr) << "keepHost 1";
    EXPECT_EQ(socket->_enetPeer, nullptr);

    SetCurrentInput(std::make_shared<TInputDevice>());
    // Key 27 is Escape. It is held down before the call, yet one pump still runs before the wait
    // notices it.
    CurrentInput().KeyEvent(27, true);
    pumps = 0;
    EXPECT_EQ(ENet_ConnectSocket(socket, LOOPBACK_ADDRESS, silent->LocalPort(), 0, 0), 0);
    EXPECT_EQ(pumps, 1) << "Escape ends the wait";
    EXPECT_EQ(socket->_enetHost, nullptr) << "keepHost 0";
}

// A machine that stalls for several seconds (a long load, a busy system) keeps its connection:
// for each side in turn, the other sends a reliable packet and goes on servicing its socket while
// the stalled side services nothing, past ENet's own 5 s limit; then the packet arrives. Round
// trips come first, as in a game under way: on a quick connection ENet gives up a silent peer
// at its minimum time.
TEST_F(ENetSockets, AStallOfSeveralSecondsOnEitherSideLosesNoConnection)
{
    const int port = FreeUdpPort();
    auto listener = Listen(port);
    auto client = ENet_CreateTCPSocket(0, 0);
    ASSERT_EQ(ENet_ConnectSocket(client, LOOPBACK_ADDRESS, port, 0, 0), 1);
    std::shared_ptr<TENetSocket> peer;
    ASSERT_TRUE(PumpUntil([&] { return (peer = ENet_SocketAccept(listener)) != nullptr; }));
    const TBank payload(std::vector<uint8_t>{1, 2, 3});
    // Sends one packet and waits for it. Reading it at once empties the queue, so the next wait
    // for a count above 0 can only be met by a new packet.
    const auto deliver = [&](const std::shared_ptr<TENetSocket>& from, const std::shared_ptr<TENetSocket>& to) {
        ENet_WritePacket(from, payload, 1, 0);
        const bool arrived = PumpUntil([&] { return ENet_SocketReadAvailPackets(to) > 0; });
        if (arrived) ENet_ReadPacket(to);
        return arrived;
    };
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(deliver(peer, client) && deliver(client, peer));

    struct TStall {
        const char* Stalled;
        // SenderHost is the socket whose Update services the sender. An accepted peer is serviced
        // through the listener, a client through itself.
        std::shared_ptr<TENetSocket> Sender, Receiver, SenderHost;
    };
    for (const auto& stall : {TStall{"the client", peer, client, listener}, TStall{"the host", client, peer, client}}) {
        ENet_WritePacket(stall.Sender, payload, 1, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(7000);
        while (std::chrono::steady_clock::now() < end) {
            // Updates the sender's side alone; ENet_UpdateSockets would service the stalled side
            // as well, and there would be no stall.
            stall.SenderHost->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Checked before the stalled side runs again, so the sender has kept the connection
        // through 7 s without an answer.
        EXPECT_EQ(ENet_SocketConnected(stall.Sender), 1) << stall.Stalled << " stalled";
        EXPECT_TRUE(PumpUntil([&] { return ENet_SocketReadAvailPackets(stall.Receiver) > 0; })) << stall.Stalled << " stalled";
        ENet_ReadPacket(stall.Receiver);
    }
    EXPECT_EQ(ENet_SocketConnected(client), 1);
    EXPECT_EQ(ENet_SocketConnected(peer), 1);
}

TEST_F(ENetSockets, RawDatagramsLeaveFromTheHostsOwnSocket)
{
    const auto probe = TUdpSocket::Bind();
    auto socket = ENet_CreateTCPSocket(0, 0);
    // Had this sent something from another port, the probe would receive it first and the port
    // check below would fail.
    ENet_SendRawPacket(socket, LOOPBACK_ADDRESS, probe->LocalPort(), "UDPPunchthrough");  // no host: nothing
    const int hostPort = FreeUdpPort();
    ASSERT_EQ(ENet_PreAllocSocket(socket, hostPort), 1);
    EXPECT_EQ(ENet_PreAllocSocket(socket, 0), 0) << "it has a host already";
    ENet_SendRawPacket(socket, LOOPBACK_ADDRESS, probe->LocalPort(), "UDPPunchthrough");
    std::optional<TDatagram> received;
    ASSERT_TRUE(PumpUntil([&] { return (received = probe->Receive()).has_value(); }));
    EXPECT_EQ(received->Bytes, "UDPPunchthrough");
    EXPECT_EQ(received->Port, hostPort) << "from the host's own socket";
    // The socket has a host by now but never connected, so the write is refused with 0.
    EXPECT_EQ(ENet_WritePacket(socket, TBank(3), 1, 0), 0) << "no peer";
}

// Payloads handed to a socket without a host, as ENet would have.
class PacketQueue : public testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentNetwork(session_);
        SetClockSource([this] { return now_; });
        stream_ = TAuxSocketStream::CreateAux(socket_, 0);
    }
    void TearDown() override
    {
        socket_->Dispose();
        SetClockSource(nullptr);
        SetCurrentNetwork(nullptr);
    }
    // Frames an empty packet, 3 bytes of ID and length, and queues it as if it had been received.
    // No arrival time is stored with it.
    void Arrive(int id)
    {
        auto packet = TPacket::Create(id);
        auto frame = std::make_shared<TBankStream>(std::make_shared<TBank>());
        packet->Send(*frame, 1, 0, 1);
        socket_->_packets.push_back(frame->Bank());
    }
    // An unforced update, then the number of packets ready. Nothing is popped here, so the count
    // adds up over calls.
    int Released()
    {
        stream_->Update(0);
        return stream_->PacketCount();
    }

    int64_t now_ = 5000;
    std::shared_ptr<TNetwork> session_ = std::make_shared<TNetwork>();
    std::shared_ptr<TENetSocket> socket_ = ENet_CreateTCPSocket(0, 0);
    std::shared_ptr<TAuxSocketStream> stream_;
};

TEST_F(PacketQueue, SimulatedLatencyHoldsPacketsUntilDue)
{
    stream_->_fakePing = 200;
    stream_->_fakeJitter = 0;
    Arrive(1);
    // This update takes the frame from the socket, so the delay runs from here, at 5000: the
    // packet is held at 5199 and due at 5200.
    EXPECT_EQ(Released(), 0);
    now_ += 199;
    EXPECT_EQ(Released(), 0);
    now_ += 1;
    EXPECT_EQ(Released(), 1) << "due at the first update 200 ms after arrival";

    Arrive(2);
    // The clock has not moved since the packet arrived, so only the forced update can release it
    // before its 200 ms are over.
    stream_->Update(1);
    EXPECT_EQ(stream_->PacketCount(), 2) << "a forced update releases everything";

    stream_->_fakePing = -1;
    Arrive(3);
    EXPECT_EQ(Released(), 3) << "off: released in the same update";
    // The three packets were released in different ways, by delay, by force and with latency off,
    // yet come out in order of arrival.
    EXPECT_EQ(stream_->PopPacket()->ID, 1);
    EXPECT_EQ(stream_->PopPacket()->ID, 2);
    EXPECT_EQ(stream_->PopPacket()->ID, 3);
    EXPECT_EQ(stream_->PopPacket(), nullptr);
}

TEST_F(PacketQueue, TrafficFiguresCountEveryPayloadAndMeasureOnceASecond)
{
    Arrive(4);  // 3 bytes
    // The rate is measured before the new payload is counted, so these 3 bytes show in
    // BytesReceived at once but in RecvRate only at the next measurement.
    Released();
    EXPECT_EQ(session_->BytesReceived, 3);
    EXPECT_EQ(session_->LastReceiveTime, now_);
    EXPECT_EQ(session_->RecvRate, 0) << "measured before the payload came";
    Arrive(5);
    now_ += 500;
    Released();
    EXPECT_EQ(session_->RecvRate, 0) << "not a second yet";
    now_ += 500;
    Released();
    // A full second after the first measurement, from 5000 to 6000, both frames count: 3 + 3 = 6
    // bytes.
    EXPECT_EQ(session_->RecvRate, 6);
    EXPECT_EQ(session_->GetRecvRate(), 6);
    // Incoming data is handed out as whole packets through PopPacket; reading single bytes from
    // this stream throws.
    EXPECT_THROW(stream_->ReadByte(), std::runtime_error);
}

}  // namespace
