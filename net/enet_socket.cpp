#include "net/enet_socket.h"

#include "platform/clock.h"

#include <algorithm>
#include <enet/enet.h>
#include <enet/time.h>

namespace {

void InitializeENetOnce()
{
    static const bool initialized = enet_initialize() == 0;
    (void)initialized;
}

// The longest ENet may wait before it sends again a packet it has sent this often.
enet_uint32 MostResendWait(int sendings)
{
    int64_t wait = TENetSocket::FIRST_RESEND_WAIT_MS;
    for (int i = 1; i < sendings && wait < TENetSocket::MOST_RESEND_WAIT_MS; ++i) wait *= 2;
    return static_cast<enet_uint32>(std::min<int64_t>(wait, TENetSocket::MOST_RESEND_WAIT_MS));
}

}  // namespace

TObjectList<TENetSocket>& TENetSocket::Sockets()
{
    // Never destroyed: sockets still open at exit must not tear each other down in whatever
    // order a static's destruction picks.
    static auto* sockets = new TObjectList<TENetSocket>();
    return *sockets;
}

std::shared_ptr<TENetSocket> TENetSocket::New()
{
    InitializeENetOnce();
    auto socket = std::make_shared<TENetSocket>();
    socket->_lastPacketTime = MilliSecs();
    Sockets().AddLast(socket);
    return socket;
}

TENetSocket::~TENetSocket() { Release(); }

void TENetSocket::Update()
{
    // An event may dispose this socket, and the list held the last reference.
    const auto keepAlive = shared_from_this();
    // ENet checks its peers' time-outs before it reads what came, so a machine that could not
    // service its host for a while (a long load on a busy system) would take its own stall
    // for the peer's silence and drop a peer whose acknowledgements wait unread. The stall is
    // added to the time-outs until what came meanwhile is read.
    const auto now = std::chrono::steady_clock::now();
    const int64_t stalledMs =
        _lastServiced == std::chrono::steady_clock::time_point{}
            ? 0
            : std::chrono::duration_cast<std::chrono::milliseconds>(now - _lastServiced).count();
    _lastServiced = now;
    const bool stalled = _enetHost && stalledMs > STALL_MS;
    if (stalled) SetPeerTimeouts(stalledMs);
    BoundResendWaits();
    ENetEvent event;
    while (_enetHost && enet_host_service(_enetHost, &event, 0) > 0) {
        _lastPacketTime = MilliSecs();
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
        case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(event.peer); break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const auto* bytes = event.packet->data;
            auto payload = std::make_shared<TBank>(std::vector<uint8_t>(bytes, bytes + event.packet->dataLength));
            enet_packet_destroy(event.packet);
            OnReceive(event.peer, std::move(payload));
            break;
        }
        default: break;
        }
    }
    if (stalled) SetPeerTimeouts(0);
    NoteAcknowledgements();
}

void TENetSocket::NoteAcknowledgements()
{
    for (const auto& peerSocket : _peers) {
        if (!peerSocket->_enetPeer || peerSocket->_enetPeer->lastReceiveTime == peerSocket->_enetAcknowledgedAt) continue;
        peerSocket->_enetAcknowledgedAt = peerSocket->_enetPeer->lastReceiveTime;
        peerSocket->_lastAcknowledgedTime = MilliSecs();
    }
}

void TENetSocket::BoundResendWaits()
{
    if (!_enetHost) return;
    for (std::size_t i = 0; i < _enetHost->peerCount; ++i) {
        ENetPeer& peer = _enetHost->peers[i];
        for (ENetListIterator it = enet_list_begin(&peer.sentReliableCommands);
             it != enet_list_end(&peer.sentReliableCommands); it = enet_list_next(it)) {
            auto& command = *reinterpret_cast<ENetOutgoingCommand*>(it);
            command.roundTripTimeout = std::min(command.roundTripTimeout, MostResendWait(command.sendAttempts));
            // ENet looks at its packets in flight only once the peer's next time-out is due.
            const enet_uint32 due = command.sentTime + command.roundTripTimeout;
            if (ENET_TIME_LESS(due, peer.nextTimeout)) peer.nextTimeout = due;
        }
    }
}

void TENetSocket::SetPeerTimeouts(int64_t extraMs)
{
    if (!_enetHost) return;
    const auto timeout = static_cast<enet_uint32>(PEER_TIMEOUT_MS + extraMs);
    for (std::size_t i = 0; i < _enetHost->peerCount; ++i) {
        ENetPeer& peer = _enetHost->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_timeout(&peer, 0, timeout, timeout);
    }
}

void TENetSocket::OnConnect(_ENetPeer* peer)
{
    if (peer == _enetPeer) {
        _connected = 1;
        return;
    }
    enet_peer_timeout(peer, 0, PEER_TIMEOUT_MS, PEER_TIMEOUT_MS);
    auto peerSocket = New();
    peerSocket->_enetPeer = peer;
    peerSocket->_connected = 1;
    _peers.push_back(peerSocket);
    _connections.push_back(peerSocket);
}

void TENetSocket::OnDisconnect(_ENetPeer* peer)
{
    if (peer == _enetPeer) {
        _connected = 0;
    } else if (auto peerSocket = PeerSocket(peer)) {
        peerSocket->_enetPeer = nullptr;
        peerSocket->_connected = 0;
        peerSocket->_disconnecting = 0;
        std::erase(_peers, peerSocket);
        // A client that leaves before it was accepted is not handed out any more.
        std::erase(_connections, peerSocket);
        peerSocket->Dispose();
    }
    if (_disconnecting && _peers.empty()) Dispose();
}

void TENetSocket::OnReceive(_ENetPeer* peer, std::shared_ptr<TBank> payload)
{
    if (peer == _enetPeer) {
        _packets.push_back(std::move(payload));
    } else if (auto peerSocket = PeerSocket(peer)) {
        peerSocket->_packets.push_back(std::move(payload));
        peerSocket->_lastPacketTime = MilliSecs();
    }
}

std::shared_ptr<TENetSocket> TENetSocket::PeerSocket(const _ENetPeer* peer) const
{
    for (const auto& peerSocket : _peers)
        if (peerSocket->_enetPeer == peer) return peerSocket;
    return nullptr;
}

void TENetSocket::Close()
{
    const auto keepAlive = shared_from_this();
    for (const auto& peerSocket : std::vector(_peers)) peerSocket->Close();
    if (_closed) return;
    _closed = 1;
    ENet_FlushSocket(std::static_pointer_cast<TENetSocket>(keepAlive));
    // What is queued for the peer (a refusal, a kick reason) still goes out before the disconnect.
    if (_enetPeer) enet_peer_disconnect_later(_enetPeer, 0);
    _disconnecting = 1;
    DisposeIfNothingToWaitFor();
}

// A socket that never connected, or a listener without clients, gets no disconnect event to
// wait for; kept in the list it would hold its port for the rest of the run.
void TENetSocket::DisposeIfNothingToWaitFor()
{
    if (!_peers.empty()) return;
    if (_enetPeer && _enetPeer->state != ENET_PEER_STATE_DISCONNECTED) return;
    if (!_enetHost && _enetPeer) return;  // a peer socket: its listener hears the disconnect
    Dispose();
}

void TENetSocket::Dispose()
{
    const auto keepAlive = shared_from_this();
    Sockets().Remove(this);
    Release();
}

void TENetSocket::Release()
{
    if (_enetHost) {
        // The host's peers go with it: no peer socket may keep pointing at one.
        for (const auto& peerSocket : _peers) {
            peerSocket->_enetPeer = nullptr;
            peerSocket->_connected = 0;
            peerSocket->Dispose();
        }
        _peers.clear();
        _connections.clear();
        enet_host_destroy(_enetHost);
        _enetHost = nullptr;
        _enetPeer = nullptr;
    }
    if (_enetPeer) {
        enet_peer_disconnect(_enetPeer, 0);
        _enetPeer = nullptr;
    }
    _connected = 0;
    _disconnecting = 0;
}
