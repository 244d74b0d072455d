// What a full outage costs the sender of a large reliable packet: 60 KB written to a peer from
// which nothing comes back and to which nothing arrives, sent again and again until the peer
// is given up at the time-out. Over loopback ENet in this process, both ends losing every
// datagram they receive. Prints the bytes the sending host put on the wire, how often it sent
// the packet and when it gave the peer up, for ENet's own hosts (each wait twice the last) and
// for this program's sockets (TENetSocket, which hold the waits), each with ENet's round-trip
// estimate set to what it is on loopback, across the internet and just after a stall of half
// the time-out (the estimate on loopback wanders from 1 to 10 ms with the machine's load, and
// the first waits follow it). The last line is the cost on loopback. Real clock: the six run
// side by side, for the time-out and a little more.
#include "engine/core/engine_services.h"
#include "support/net_machines.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TBenchClock = std::chrono::steady_clock;

constexpr std::size_t PACKET_BYTES = 60 * 1024;
constexpr enet_uint32 LOOPBACK_ROUND_TRIP_MS = 1, INTERNET_ROUND_TRIP_MS = 100,
                      STALL_ROUND_TRIP_MS = TENetSocket::PEER_TIMEOUT_MS / 2;

int LoseEverything(ENetHost*, ENetEvent*) { return 1; }

// One sender and its peer; what the outage cost it.
class TOutageRun {
public:
    virtual ~TOutageRun() = default;
    // Connects; false when it could not.
    virtual bool Connect() = 0;
    virtual ENetHost* SenderHost() = 0;
    virtual ENetHost* ReceiverHost() = 0;
    virtual ENetPeer* SenderPeer() = 0;
    virtual void Write(const std::vector<uint8_t>& bytes) = 0;
    // Services both ends once.
    virtual void Service() = 0;
    virtual bool GivenUp() = 0;
    // Whether the sender has no reliable packet in flight: a ping under way when the link is
    // cut would hold ENet's look at the packet's waits to its own (ENet looks when the first
    // packet in flight is due).
    bool Quiet() { return enet_list_empty(&SenderPeer()->sentReliableCommands); }

    // Cuts the link and writes the packet with ENet's estimate of the round trip set.
    void Start(const char* label, enet_uint32 roundTripMs)
    {
        Label = label;
        ENetPeer* peer = SenderPeer();
        peer->roundTripTime = roundTripMs;
        peer->roundTripTimeVariance = 0;
        RoundTripMs = roundTripMs;
        SenderHost()->intercept = LoseEverything;
        ReceiverHost()->intercept = LoseEverything;
        sentBefore_ = SenderHost()->totalSentData;
        started_ = TBenchClock::now();
        Write(std::vector<uint8_t>(PACKET_BYTES, 7));
    }
    // Services once and notes what happened; true once the peer is given up.
    bool Step()
    {
        if (Finished) return true;
        Service();
        if (ENetPeer* peer = SenderPeer(); peer && !GivenUp()) {
            for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
                 it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
                const auto& command = *reinterpret_cast<const ENetOutgoingCommand*>(it);
                if (command.packet) TimesSent = std::max<int>(TimesSent, command.sendAttempts);
            }
            SentBytes = SenderHost()->totalSentData - sentBefore_;
            return false;
        }
        SentBytes = SenderHost()->totalSentData - sentBefore_;
        GivenUpAfter = std::chrono::duration<double>(TBenchClock::now() - started_).count();
        Finished = true;
        return true;
    }

    std::string Label;
    uint32_t RoundTripMs = 0;
    uint64_t SentBytes = 0;
    int TimesSent = 0;
    double GivenUpAfter = 0;
    bool Finished = false;

private:
    uint32_t sentBefore_ = 0;
    TBenchClock::time_point started_;
};

// ENet's own hosts, nothing held.
class TPlainENetRun : public TOutageRun {
public:
    ~TPlainENetRun() override
    {
        if (sender_) enet_host_destroy(sender_);
        if (receiver_) enet_host_destroy(receiver_);
    }
    bool Connect() override
    {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(FreeUdpPort());
        receiver_ = enet_host_create(&address, 1, TENetSocket::CHANNEL_COUNT, 0, 0);
        sender_ = enet_host_create(nullptr, 1, TENetSocket::CHANNEL_COUNT, 0, 0);
        if (!receiver_ || !sender_) return false;
        peer_ = enet_host_connect(sender_, &address, TENetSocket::CHANNEL_COUNT, 0);
        if (!peer_) return false;
        enet_peer_timeout(peer_, 0, TENetSocket::PEER_TIMEOUT_MS, TENetSocket::PEER_TIMEOUT_MS);
        return PumpUntil([&] { return peer_->state == ENET_PEER_STATE_CONNECTED; }, [&] { Service(); });
    }
    ENetHost* SenderHost() override { return sender_; }
    ENetHost* ReceiverHost() override { return receiver_; }
    ENetPeer* SenderPeer() override { return peer_; }
    void Write(const std::vector<uint8_t>& bytes) override
    {
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    void Service() override
    {
        ENetEvent event;
        while (enet_host_service(receiver_, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        while (enet_host_service(sender_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) givenUp_ = true;
        }
    }
    bool GivenUp() override { return givenUp_; }

private:
    ENetHost* sender_ = nullptr;
    ENetHost* receiver_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool givenUp_ = false;
};

// This program's sockets: a client connected to a listening host, the client sending.
class TSocketRun : public TOutageRun {
public:
    ~TSocketRun() override
    {
        ENet_CloseSocket(client_);
        ENet_CloseSocket(listener_);
    }
    bool Connect() override
    {
        const int port = FreeUdpPort();
        listener_ = ENet_CreateTCPSocket(0, 0);
        ENet_BindSocket(listener_, port);
        if (ENet_SocketListen(listener_) != 1) return false;
        client_ = ENet_CreateTCPSocket(0, 0);
        if (ENet_ConnectSocket(client_, LOOPBACK_ADDRESS, port, 0, 0) != 1) return false;
        return PumpUntil([&] { return ENet_SocketAccept(listener_) != nullptr; }, [&] { Service(); });
    }
    ENetHost* SenderHost() override { return client_->_enetHost; }
    ENetHost* ReceiverHost() override { return listener_->_enetHost; }
    ENetPeer* SenderPeer() override { return client_->_enetPeer; }
    void Write(const std::vector<uint8_t>& bytes) override { ENet_WritePacket(client_, TBank(bytes), 1, 0); }
    void Service() override
    {
        listener_->Update();
        client_->Update();
    }
    bool GivenUp() override { return ENet_SocketConnected(client_) == 0; }

private:
    std::shared_ptr<TENetSocket> listener_, client_;
};

double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

int main()
{
    enet_initialize();
    EngineServices().Network.PumpSockets = ENet_UpdateSockets;
    struct TRunCase {
        const char* Label;
        bool Plain;
        enet_uint32 RoundTripMs;
    };
    const TRunCase cases[] = {{"ENet's own doubling", true, LOOPBACK_ROUND_TRIP_MS},
                              {"this program's sockets", false, LOOPBACK_ROUND_TRIP_MS},
                              {"ENet's own doubling", true, INTERNET_ROUND_TRIP_MS},
                              {"this program's sockets", false, INTERNET_ROUND_TRIP_MS},
                              {"ENet's own doubling", true, STALL_ROUND_TRIP_MS},
                              {"this program's sockets", false, STALL_ROUND_TRIP_MS}};
    std::vector<std::unique_ptr<TOutageRun>> runs;
    for (const auto& each : cases) {
        std::unique_ptr<TOutageRun> run;
        if (each.Plain) run = std::make_unique<TPlainENetRun>();
        else run = std::make_unique<TSocketRun>();
        if (!run->Connect()) {
            std::fprintf(stderr, "could not connect over loopback\n");
            return 1;
        }
        runs.push_back(std::move(run));
    }
    const auto serviceAll = [&] {
        for (auto& run : runs) run->Service();
    };
    if (!PumpUntil([&] { return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run->Quiet(); }); },
                   serviceAll)) {
        std::fprintf(stderr, "the connections did not come to rest\n");
        return 1;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i]->Start(cases[i].Label, cases[i].RoundTripMs);
    for (bool all = false; !all;) {
        all = true;
        for (auto& run : runs) all = run->Step() && all;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::printf("full outage over loopback: a %zu KB reliable packet, time-out %d ms, nothing comes back\n",
                PACKET_BYTES / 1024, TENetSocket::PEER_TIMEOUT_MS);
    std::printf("%-24s %-12s %10s %11s %15s\n", "sender", "round trip", "sent MB", "times sent", "given up after");
    for (const auto& run : runs)
        std::printf("%-24s %9u ms %10.2f %11d %13.1f s\n", run->Label.c_str(), run->RoundTripMs,
                    Megabytes(run->SentBytes), run->TimesSent, run->GivenUpAfter);
    std::printf("outage cost of a 60 KB reliable packet in %d s: %.2f MB (ENet's own doubling: %.2f MB)\n",
                TENetSocket::PEER_TIMEOUT_MS / 1000, Megabytes(runs[1]->SentBytes), Megabytes(runs[0]->SentBytes));
    return 0;
}
