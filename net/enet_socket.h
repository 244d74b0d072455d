#pragma once
// A thin layer over ENet: one TENetSocket per ENet host (listening or connecting) and one per
// remote client of a listening host, and the ENet_* functions that make, connect, pump and
// close them. Hosts take 6 peers, connections have 3 channels, nothing is bandwidth-limited
// and servicing never blocks. The socket list is the process's transport: one pump services
// the sockets of every session a test simulates, as the real program has only one.
#include "platform/bank.h"
#include "platform/object.h"
#include "platform/object_list.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

class TENetSocket : public TObject {
public:
    static constexpr int MAX_PEERS = 6;
    static constexpr int CHANNEL_COUNT = 3;
    // ENet gives up a peer that acknowledges nothing for 5 s by default, sooner than the
    // session's own silence limit for a participant (TNetworkClient::TIMEOUT_DURATION) and the
    // client's warning about a silent host: a machine that stalls for a few seconds (a long
    // load, a busy system) would lose its game before those rules had their say. ENet gives
    // up a peer after this long instead.
    static constexpr int PEER_TIMEOUT_MS = 15000;
    // A gap between two servicings of a host longer than this counts as the machine's stall.
    static constexpr int STALL_MS = 1000;
    // ENet waits the round trip it estimates before it sends a reliable packet again, twice
    // as long each further time, and gives a peer up once the time-out has passed since the
    // first sending still unanswered. A stall on either side (a long load, a busy system)
    // inflates the estimate to seconds, so a single lost datagram then cost the connection
    // though the peer answered all else; and with the waits doubling from a second, nothing
    // was sent between 7 s and 15 s, so a packet the network lost for half the time-out (a
    // stall, a run of losses) cost a quiet connection too. So the wait after a packet's first
    // sending is held to FIRST_RESEND_WAIT_MS and each later one to twice the one before, up
    // to MOST_RESEND_WAIT_MS: after a stall a lost packet goes again after 1, 2, 4, 4 s (at 1,
    // 3, 7 and 11 s), so a link that passes packets again by 11 s keeps the connection, and the
    // next wait ends right at the time-out. A full outage costs a 60 KB packet 0.94 MB until
    // the time-out, against 0.88 MB with ENet's doubling and 1.51 MB with every wait held to
    // 1 s (bench/enet_outage_bench.cpp, loopback); a longest wait of 8 s would be ENet's
    // doubling again, silent from 7 s on.
    static constexpr int FIRST_RESEND_WAIT_MS = 1000;
    static constexpr int MOST_RESEND_WAIT_MS = 4000;

    _ENetHost* _enetHost = nullptr;  // null for a peer socket of a listening host
    _ENetPeer* _enetPeer = nullptr;  // the server (connecting socket) or the remote client (peer socket)
    int32_t _port = 0;
    int32_t _listening = 0;
    int32_t _connected = 0;
    int32_t _disconnecting = 0;
    std::deque<std::shared_ptr<TENetSocket>> _connections;  // new peer sockets not yet accepted
    std::vector<std::shared_ptr<TENetSocket>> _peers;       // every peer socket of a listening host
    std::deque<std::shared_ptr<TBank>> _packets;            // received payloads, oldest first
    int32_t _upStream = 0;
    int32_t _downStream = 0;
    int32_t _closed = 0;
    int64_t _lastPacketTime = 0;
    // Of a peer socket: clock of the last time its peer acknowledged anything (ENet's own pings
    // included), so a peer that answers the transport while it sends nothing (a long map load)
    // is heard from.
    int64_t _lastAcknowledgedTime = 0;
    // When the host was last serviced, on the steady clock ENet's own time-outs follow.
    std::chrono::steady_clock::time_point _lastServiced{};
    // ENet's time of the peer's last acknowledgement when this peer socket last looked.
    uint32_t _enetAcknowledgedAt = 0;

    // Every socket not yet disposed, in creation order.
    static TObjectList<TENetSocket>& Sockets();
    // A new socket with no host, appended to Sockets.
    static std::shared_ptr<TENetSocket> New();
    ~TENetSocket() override;

    // Closes every peer socket, then asks ENet to disconnect this one's peer; harmless twice.
    // The socket is disposed when ENet confirms, or at once when there is nothing to wait for.
    virtual void Close();
    // Leaves Sockets, drops the peer and destroys the host (with it every peer socket's peer).
    void Dispose() override;
    // Services the host: connects, disconnects and payloads.
    virtual void Update();
    // Clock of the last payload or acknowledgement from the peer.
    int64_t LastHeardTime() const { return std::max(_lastPacketTime, _lastAcknowledgedTime); }

private:
    // Gives every peer of the host the time-out plus extraMs.
    void SetPeerTimeouts(int64_t extraMs);
    // Holds the waits of the reliable packets in flight (see MOST_RESEND_WAIT_MS).
    void BoundResendWaits();
    void OnConnect(_ENetPeer* peer);
    void OnDisconnect(_ENetPeer* peer);
    void OnReceive(_ENetPeer* peer, std::shared_ptr<TBank> payload);
    // Notes on each peer socket whether its peer acknowledged anything since the last look.
    void NoteAcknowledgements();
    std::shared_ptr<TENetSocket> PeerSocket(const _ENetPeer* peer) const;
    void DisposeIfNothingToWaitFor();
    void Release();
};

// Despite the name, an ENet socket with its buffer sizes stored and no host yet.
std::shared_ptr<TENetSocket> ENet_CreateTCPSocket(int32_t sendBuffer, int32_t recvBuffer);
int ENet_BindSocket(const std::shared_ptr<TENetSocket>& socket, int32_t port);
// Makes the listening host on the bound port; 1 (and _listening, _connected) only when it exists.
int ENet_SocketListen(const std::shared_ptr<TENetSocket>& socket);
// Makes the host on localPort (any port for 0); 0 when there is one already or it failed.
int ENet_PreAllocSocket(const std::shared_ptr<TENetSocket>& socket, int32_t localPort);
// Connects to ip:port (the first octet in the most significant byte), waiting up to 5000 ms
// with the sockets and the window serviced; Escape or a request to quit ends the wait. On
// failure the host is destroyed unless keepHost is 1.
int ENet_ConnectSocket(const std::shared_ptr<TENetSocket>& socket, int32_t ip, int32_t port, int32_t localPort,
                       int32_t keepHost);
// One plain UDP datagram from the host's own socket (hole punching, keep-alive).
void ENet_SendRawPacket(const std::shared_ptr<TENetSocket>& socket, int32_t ip, int32_t port,
                        const std::string& bytes);
std::shared_ptr<TENetSocket> ENet_SocketAccept(const std::shared_ptr<TENetSocket>& socket);
int ENet_SocketConnected(const std::shared_ptr<TENetSocket>& socket);
int ENet_SocketReadAvailPackets(const std::shared_ptr<TENetSocket>& socket);
std::shared_ptr<TBank> ENet_ReadPacket(const std::shared_ptr<TENetSocket>& socket);
// The packets written with it, numbered in writing order, and those ENet still holds: a
// reliable packet until its peer has acknowledged it (or the peer is gone). ENet acknowledges
// a packet that comes ahead of a lost one of its channel, so only a peer that acknowledged
// every packet up to one can read them all.
struct TPacketsInFlight {
    uint64_t Written = 0;
    std::set<uint64_t> Unacknowledged;
    bool AcknowledgedUpTo(uint64_t number) const { return Unacknowledged.empty() || *Unacknowledged.begin() > number; }
};

// Queues the bytes on the peer (reliable 1 = reliable) on the channel's low 8 bits; 1 when
// ENet took them, 0 otherwise or without a peer. With inFlight, the packet is numbered there
// and counts as unacknowledged until ENet lets go of it.
int ENet_WritePacket(const std::shared_ptr<TENetSocket>& socket, const TBank& bank, int reliable, int channel,
                     const std::shared_ptr<TPacketsInFlight>& inFlight = nullptr);
int32_t ENet_SocketRemoteIP(const std::shared_ptr<TENetSocket>& socket);  // first octet most significant
int32_t ENet_SocketRemotePort(const std::shared_ptr<TENetSocket>& socket);
void ENet_CloseSocket(const std::shared_ptr<TENetSocket>& socket);
// Sends what is queued for the socket's peer now instead of at the next servicing.
void ENet_FlushSocket(const std::shared_ptr<TENetSocket>& socket);
// Services every socket in list order, then the current session's keep-alive datagram and
// hole punches.
void ENet_UpdateSockets();
// ENet_UpdateSockets when it last ran LONG_STEP_SERVICE_MS or more ago; what long steps call.
void ENet_UpdateSocketsWhenDue();
// Closes every socket; the at-exit hook.
void ENet_CloseSockets();
// Services the sockets until every closed one has told its peer and gone, or timeoutMs have
// passed: a program that ends lets the other end know rather than leave it to notice silence.
void ENet_FlushClosedSockets(int timeoutMs);
