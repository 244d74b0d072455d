#pragma once
// The packet queue of one connection: payloads taken from its ENet socket become packets,
// held back by the simulated latency until due, then popped by the session. Sending frames a
// packet and hands it to ENet at once. Byte reads and writes are not allowed on it.
#include "platform/stream.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class TBank;
class TENetSocket;
class TPacket;
struct TPacketsInFlight;

class TAuxSocketStream : public TStream {
public:
    TAuxSocketStream();

    // A peer that sends this many frames or packets the session refuses is disconnected.
    static constexpr int MAX_REFUSED_PACKETS = 16;

    std::deque<std::shared_ptr<TPacket>> _recieveList;          // released, oldest first
    std::deque<std::shared_ptr<TPacket>> _recieveListInternal;  // still held back
    int32_t _fakePing = -1;    // ms of simulated latency, -1 off
    int32_t _fakeJitter = -1;  // extra ms added to _fakePing
    std::shared_ptr<TENetSocket> _enetSocket;
    int32_t _autoClose = 0;
    int32_t _refusedPackets = 0;

    static std::shared_ptr<TAuxSocketStream> CreateAux(std::shared_ptr<TENetSocket> socket, int autoClose);

    virtual void SendPacket(TPacket& packet, int reliable, int channel);
    // A map change begins on this connection (on a client: its side of it, its spawn request
    // after loading the next map). Host: the client must read everything about
    // the map it leaves before the change and nothing about the next map before it. ENet
    // orders each channel on its own, so every packet waits until the client has acknowledged
    // the snapshots (channel 1) and world events (channel 2) sent before; then the waiting
    // channel 0 packets go (the change, the next map's objects), and snapshots and events wait
    // until the client has acknowledged those in turn. Snapshots and events still waiting when
    // another map change begins are of a map already left: they are dropped.
    void BeginMapChange();
    // The per-frame pump: traffic rates once a second, new payloads in, due packets released.
    virtual void Update(int force);
    virtual void RecievePackets();
    virtual void Initialize() {}
    // The first payload parsed at once, past the queues and the latency (the join handshake).
    virtual std::shared_ptr<TPacket> RecievePacket();
    virtual std::shared_ptr<TPacket> PopPacket();
    virtual int PacketCount() { return static_cast<int>(_recieveList.size()); }

    // Drops a packet from this peer with a log line; one that keeps sending them is cut off.
    void RefusePacket(const std::string& reason);
    // Runs the handler of a packet from this peer; a payload cut short or malformed drops the
    // packet as RefusePacket does, instead of reaching the program's fatal handler.
    void RunPacketHandler(const TPacket& packet, const std::function<void()>& handler);
    // The peer's address as "a.b.c.d:port".
    std::string PeerName() const;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Pos() override { return 0; }
    int64_t Size() override { return 0; }
    int64_t Seek(int64_t) override { return -1; }
    void Close() override;

private:
    struct TFrame {
        std::shared_ptr<TBank> Bytes;
        int Reliable = 1;
        int Channel = 0;
    };
    enum class TMapChange { None, OldMapInFlight, NewMapInFlight };

    // The payload as a packet, or null (refused with a log line) when its frame is invalid.
    std::shared_ptr<TPacket> ParsePayload(const std::shared_ptr<TBank>& payload);
    bool FrameWaits(int channel) const;
    void WriteFrame(const TFrame& frame);
    // Lets waiting frames go as the client acknowledges what they wait for.
    void ContinueMapChange();

    TMapChange mapChange_ = TMapChange::None;
    std::deque<TFrame> waiting_;
    // Channel 0's packets and the others', and the last of those a map change waits for.
    std::shared_ptr<TPacketsInFlight> mainInFlight_, sideInFlight_;
    uint64_t awaited_ = 0;
};
