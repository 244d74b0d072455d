// The ENet_* functions over TENetSocket.
#include "engine/log.h"
#include "net/enet_socket.h"
#include "net/hole_punch.h"
#include "net/network.h"
#include "net/pumping_wait.h"

#include <arpa/inet.h>
#include <enet/enet.h>

namespace {

// Milliseconds; shorter than PEER_TIMEOUT_MS, so an unanswered connect ends by this wait and not
// by ENet's time-out.
constexpr int CONNECT_TIMEOUT = 5000;

// Hangs on a packet's userData so that its free callback can find the number to strike out. The
// shared pointer keeps the set alive until ENet frees the packet, even if the writer is gone by
// then.
struct TPacketInFlight {
    std::shared_ptr<TPacketsInFlight> InFlight;
    uint64_t Number;
};

// Any address on port; ENet leaves the port to the system for 0.
ENetHost* CreateHost(int32_t port)
{
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    return enet_host_create(&address, TENetSocket::MAX_PEERS, TENetSocket::CHANNEL_COUNT, 0, 0);
}

ENetAddress ToENetAddress(int32_t ip, int32_t port)
{
    ENetAddress address;
    address.host = htonl(static_cast<uint32_t>(ip));
    address.port = static_cast<enet_uint16>(port);
    return address;
}

}  // namespace

std::shared_ptr<TENetSocket> ENet_CreateTCPSocket(int32_t sendBuffer, int32_t recvBuffer)
{
    auto socket = TENetSocket::New();
    socket->_upStream = sendBuffer;
    socket->_downStream = recvBuffer;
    return socket;
}

int ENet_BindSocket(const std::shared_ptr<TENetSocket>& socket, int32_t port)
{
    // Only notes the port. The host is made in ENet_SocketListen, so a port already in use shows
    // up there, not here.
    socket->_port = port;
    return 1;
}

int ENet_SocketListen(const std::shared_ptr<TENetSocket>& socket)
{
    // A host made earlier by ENet_PreAllocSocket is kept, with the port it was made on; _port
    // counts only when the host is made here.
    if (!socket->_enetHost) socket->_enetHost = CreateHost(socket->_port);
    if (!socket->_enetHost) {
        Log("Unable to listen on port " + std::to_string(socket->_port) + ", it may already be in use.", 1);
        return 0;
    }
    socket->_listening = 1;
    socket->_connected = 1;
    return 1;
}

int ENet_PreAllocSocket(const std::shared_ptr<TENetSocket>& socket, int32_t localPort)
{
    if (socket->_enetHost) return 0;
    socket->_enetHost = CreateHost(localPort);
    return socket->_enetHost ? 1 : 0;
}

int ENet_ConnectSocket(const std::shared_ptr<TENetSocket>& socket, int32_t ip, int32_t port, int32_t localPort,
                       int32_t keepHost)
{
    // With a host already in place localPort is ignored, so the connection leaves from the port
    // that host holds.
    if (!socket->_enetHost) ENet_PreAllocSocket(socket, localPort);
    if (!socket->_enetHost) return 0;
    const ENetAddress address = ToENetAddress(ip, port);
    ENetPeer* peer = enet_host_connect(socket->_enetHost, &address, TENetSocket::CHANNEL_COUNT, 0);
    // Must be set before the wait: OnConnect compares the event's peer with _enetPeer, and would
    // otherwise take the server for a new client and leave _connected at 0.
    socket->_enetPeer = peer;
    socket->_connected = 0;
    if (peer) {
        enet_peer_timeout(peer, 0, TENetSocket::PEER_TIMEOUT_MS, TENetSocket::PEER_TIMEOUT_MS);
        // A refused connection resets the peer: no need to sit out the whole wait.
        WaitWithPumping([&] { return socket->_connected == 1 || peer->state == ENET_PEER_STATE_DISCONNECTED; },
                        CONNECT_TIMEOUT, true);
        if (socket->_connected == 1) return 1;
        // Servicing during the wait can release the socket, which destroys the host and its peers
        // and nulls _enetPeer; the comparison keeps the reset off a peer that is gone. A reset
        // raises no disconnect event.
        if (socket->_enetPeer == peer) enet_peer_reset(peer);
    }
    socket->_enetPeer = nullptr;
    if (!keepHost && socket->_enetHost) {
        enet_host_destroy(socket->_enetHost);
        socket->_enetHost = nullptr;
    }
    return 0;
}

void ENet_SendRawPacket(const std::shared_ptr<TENetSocket>& socket, int32_t ip, int32_t port, const std::string& bytes)
{
    if (!socket || !socket->_enetHost) return;
    const ENetAddress address = ToENetAddress(ip, port);
    ENetBuffer buffer;
    buffer.data = const_cast<char*>(bytes.data());
    buffer.dataLength = bytes.size();
    // Bypasses ENet's protocol: no peer is needed and nothing is sent again if lost. Using the
    // host's socket gives the datagram the same source port as the game traffic.
    enet_socket_send(socket->_enetHost->socket, &address, &buffer, 1);
}

std::shared_ptr<TENetSocket> ENet_SocketAccept(const std::shared_ptr<TENetSocket>& socket)
{
    if (socket->_connections.empty()) return nullptr;
    // Oldest client first. The accepted socket also stays in the listener's _peers, through which
    // its packets and its disconnect are still routed.
    auto accepted = socket->_connections.front();
    socket->_connections.pop_front();
    return accepted;
}

int ENet_SocketConnected(const std::shared_ptr<TENetSocket>& socket) { return socket ? socket->_connected : 0; }

int ENet_SocketReadAvailPackets(const std::shared_ptr<TENetSocket>& socket)
{
    // The queue grows only while the sockets are serviced, so the count holds between pumps apart
    // from what ENet_ReadPacket takes.
    return static_cast<int>(socket->_packets.size());
}

std::shared_ptr<TBank> ENet_ReadPacket(const std::shared_ptr<TENetSocket>& socket)
{
    if (socket->_packets.empty()) return nullptr;
    auto payload = socket->_packets.front();
    socket->_packets.pop_front();
    return payload;
}

int ENet_WritePacket(const std::shared_ptr<TENetSocket>& socket, const TBank& bank, int reliable, int channel,
                     const std::shared_ptr<TPacketsInFlight>& inFlight)
{
    if (!socket || !socket->_enetPeer) return 0;
    // ENet copies the bytes here, so the bank may be changed or freed as soon as this returns.
    ENetPacket* packet = enet_packet_create(bank.Buf(), bank.Size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return 0;
    if (inFlight) {
        // ENet destroys a reliable packet once every peer it went to has acknowledged it, or
        // when the peer is reset.
        const uint64_t number = ++inFlight->Written;
        // Entered before the send, so the callback finds the number however soon the packet is
        // freed.
        inFlight->Unacknowledged.insert(number);
        packet->userData = new TPacketInFlight{inFlight, number};
        packet->freeCallback = [](ENetPacket* destroyed) {
            const auto* written = static_cast<TPacketInFlight*>(destroyed->userData);
            written->InFlight->Unacknowledged.erase(written->Number);
            delete written;
        };
    }
    // A refused packet still belongs to the caller. Destroying it runs freeCallback, which strikes
    // its number out again, so AcknowledgedUpTo does not wait for it. The number stays used: if 7
    // is refused, the next packet is 8.
    if (enet_peer_send(socket->_enetPeer, static_cast<enet_uint8>(channel & 0xFF), packet) < 0) {
        enet_packet_destroy(packet);
        return 0;
    }
    return 1;
}

int32_t ENet_SocketRemoteIP(const std::shared_ptr<TENetSocket>& socket)
{
    // A peer socket loses its peer when its client disconnects and answers 0 from then on, so an
    // address needed later has to be read before that.
    if (!socket || !socket->_enetPeer) return 0;
    return static_cast<int32_t>(ntohl(socket->_enetPeer->address.host));
}

int32_t ENet_SocketRemotePort(const std::shared_ptr<TENetSocket>& socket)
{
    if (!socket || !socket->_enetPeer) return 0;
    return socket->_enetPeer->address.port;
}

void ENet_CloseSocket(const std::shared_ptr<TENetSocket>& socket)
{
    if (socket) socket->Close();
}

void ENet_FlushSocket(const std::shared_ptr<TENetSocket>& socket)
{
    if (!socket) return;
    // A peer socket has no host of its own: its client's traffic goes through the listener's.
    ENetHost* host = socket->_enetHost ? socket->_enetHost : (socket->_enetPeer ? socket->_enetPeer->host : nullptr);
    // Flushing sends what waits for every peer of the host, not just this one, and reads nothing
    // that came in.
    if (host) enet_host_flush(host);
}

namespace {
// Often enough that a peer's round-trip estimate stays near the network's, seldom enough to
// cost a long step nothing.
constexpr int64_t LONG_STEP_SERVICE_MS = 50;
int64_t lastSocketsUpdate = 0;
}  // namespace

void ENet_UpdateSocketsWhenDue()
{
    // Any full pump restarts the interval, so calls between two close pumps cost only a clock
    // read.
    if (MilliSecs() - lastSocketsUpdate >= LONG_STEP_SERVICE_MS) ENet_UpdateSockets();
}

void ENet_UpdateSockets()
{
    // Stamped before the servicing, so the interval runs from the start of one pump to the start
    // of the next.
    lastSocketsUpdate = MilliSecs();
    // Update can add sockets to this list (a client connects) and remove them (a disconnect
    // disposes one), so the walk has to bear both.
    TENetSocket::Sockets().ForEach([](const std::shared_ptr<TENetSocket>& socket) { socket->Update(); });
    CurrentNetwork().SendListenPackets();
    THolePunch::PollAll();
}

void ENet_CloseSockets()
{
    // Sockets with a peer to inform stay in the list until a later servicing brings the
    // disconnect, which is what ENet_FlushClosedSockets waits for.
    TENetSocket::Sockets().ForEach([](const std::shared_ptr<TENetSocket>& socket) { socket->Close(); });
}

void ENet_FlushClosedSockets(int timeoutMs)
{
    WaitWithPumping(
        [] {
            bool closing = false;
            TENetSocket::Sockets().ForEach([&](const std::shared_ptr<TENetSocket>& socket) {
                // Overwritten at each socket, so the walk must stop at the first closed one, or an
                // open socket after it would hide it. Open sockets do not prolong the wait.
                closing = socket->_closed == 1;
                return !closing;
            });
            return !closing;
        },
        timeoutMs);
}
