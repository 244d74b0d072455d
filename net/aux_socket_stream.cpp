/*
 * Carries packets between the session and one ENet socket. Outgoing packets are framed in
 * SendPacket and either written at once or kept in waiting_ while a map change is under way.
 * Incoming payloads are parsed into _recieveListInternal, moved to _recieveList once due, and
 * taken from there by PopPacket. Update drives both the receiving side and the map change, so
 * waiting frames stay put until it is called. Invalid frames and failing handlers meet in
 * RefusePacket, which counts them and finally closes the socket.
 */
#include "net/aux_socket_stream.h"

#include "engine/log.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/peer_log_limit.h"
#include "net/tcp_socket.h"
#include "platform/clock.h"

#include <stdexcept>
#include <utility>

TAuxSocketStream::TAuxSocketStream()
    : mainInFlight_(std::make_shared<TPacketsInFlight>()), sideInFlight_(std::make_shared<TPacketsInFlight>())
{
}

std::shared_ptr<TAuxSocketStream> TAuxSocketStream::CreateAux(std::shared_ptr<TENetSocket> socket, int autoClose)
{
    auto stream = std::make_shared<TAuxSocketStream>();
    stream->_enetSocket = std::move(socket);
    stream->_autoClose = autoClose;
    stream->Initialize();
    return stream;
}

void TAuxSocketStream::SendPacket(TPacket& packet, int reliable, int channel)
{
    TBankStream frame(std::make_shared<TBank>());
    if (!packet.Send(frame, reliable, channel, 1)) return;
    // Counted when framed, so a frame that has to wait is already in the send rate.
    CurrentNetwork().BytesSent += static_cast<int64_t>(frame.Bank()->Size());
    const TFrame written{frame.Bank(), reliable, channel};
    if (FrameWaits(channel)) waiting_.push_back(written);
    else WriteFrame(written);
}

bool TAuxSocketStream::FrameWaits(int channel) const
{
    // In the first phase each channel waits; in the second only channel 0 may pass.
    return mapChange_ == TMapChange::OldMapInFlight || (mapChange_ == TMapChange::NewMapInFlight && channel != 0);
}

void TAuxSocketStream::WriteFrame(const TFrame& frame)
{
    ENet_WritePacket(_enetSocket, *frame.Bytes, frame.Reliable, frame.Channel,
                     frame.Channel == 0 ? mainInFlight_ : sideInFlight_);
}

void TAuxSocketStream::BeginMapChange()
{
    // Waiting channel 0 frames are kept, since an earlier change may still have them queued.
    std::erase_if(waiting_, [](const TFrame& frame) { return frame.Channel != 0; });
    // The mark is the count written up to now. It must be taken before anything else is written to
    // the side channels.
    awaited_ = sideInFlight_->Written;
    mapChange_ = TMapChange::OldMapInFlight;
}

void TAuxSocketStream::ContinueMapChange()
{
    if (mapChange_ == TMapChange::OldMapInFlight && sideInFlight_->AcknowledgedUpTo(awaited_)) {
        // The change and what followed it on channel 0 go now.
        std::deque<TFrame> side;
        for (auto& frame : waiting_) {
            // Calls WriteFrame directly, because SendPacket's check would still hold channel 0
            // back in this phase.
            if (frame.Channel == 0) WriteFrame(frame);
            else side.push_back(std::move(frame));
        }
        waiting_ = std::move(side);
        // Read after the loop, so that the mark includes the frames just written.
        awaited_ = mainInFlight_->Written;
        mapChange_ = TMapChange::NewMapInFlight;
    }
    // Not an else branch: if channel 0 is already acknowledged up to the mark, both phases finish
    // in one call.
    if (mapChange_ == TMapChange::NewMapInFlight && mainInFlight_->AcknowledgedUpTo(awaited_)) {
        mapChange_ = TMapChange::None;
        for (const auto& frame : waiting_) WriteFrame(frame);
        waiting_.clear();
    }
}

void TAuxSocketStream::Update(int force)
{
    ContinueMapChange();
    TNetwork& network = CurrentNetwork();
    const int64_t now = MilliSecs();
    if (now >= network.NextRateTime) {
        // The rates are the bytes since the last sample. The counters belong to the network, so
        // whichever stream updates first after the second is up takes the sample.
        network.RecvRate = static_cast<float>(network.BytesReceived - network.RateBytesReceived);
        network.SendRate = static_cast<float>(network.BytesSent - network.RateBytesSent);
        network.RateBytesReceived = network.BytesReceived;
        network.RateBytesSent = network.BytesSent;
        network.NextRateTime = now + 1000;
    }
    RecievePackets();
    // A packet still held back does not hold back later ones that are already due.
    for (auto it = _recieveListInternal.begin(); it != _recieveListInternal.end();) {
        const auto& packet = *it;
        // With a ping of 100 and a jitter of 20, a packet received at 5000 is released at 5120. A
        // force of 1 releases everything held.
        if (force == 1 || _fakePing == -1 || now - packet->RecieveTime >= _fakePing + _fakeJitter) {
            _recieveList.push_back(packet);
            it = _recieveListInternal.erase(it);
        } else {
            ++it;
        }
    }
}

void TAuxSocketStream::RecievePackets()
{
    TNetwork& network = CurrentNetwork();
    while (_enetSocket && ENet_SocketReadAvailPackets(_enetSocket) > 0) {
        auto payload = ENet_ReadPacket(_enetSocket);
        network.LastReceiveTime = MilliSecs();
        // Counted before parsing, so refused payloads are part of the traffic too.
        network.BytesReceived += static_cast<int64_t>(payload->Size());
        if (auto packet = ParsePayload(payload)) _recieveListInternal.push_back(std::move(packet));
    }
}

std::shared_ptr<TPacket> TAuxSocketStream::RecievePacket()
{
    // Invalid payloads are refused and skipped until one parses; null means that nothing valid was
    // available.
    while (_enetSocket && ENet_SocketReadAvailPackets(_enetSocket) > 0)
        if (auto packet = ParsePayload(ENet_ReadPacket(_enetSocket))) return packet;
    return nullptr;
}

std::shared_ptr<TPacket> TAuxSocketStream::ParsePayload(const std::shared_ptr<TBank>& payload)
{
    auto packet = std::make_shared<TPacket>();
    TBankStream frame(payload);
    if (packet->Recieve(frame) == 1) return packet;
    RefusePacket(packet->RejectReason);
    return nullptr;
}

std::shared_ptr<TPacket> TAuxSocketStream::PopPacket()
{
    if (_recieveList.empty()) return nullptr;
    auto packet = _recieveList.front();
    _recieveList.pop_front();
    return packet;
}

void TAuxSocketStream::RefusePacket(const std::string& reason)
{
    LogAboutPeer(PeerName(), "Dropped a packet from " + PeerName() + ": " + reason + ".", 2);
    // The count goes up before the other tests. Refusals 1 to 15 only drop the packet, and the
    // 16th closes the socket, whatever _autoClose says.
    if (++_refusedPackets < MAX_REFUSED_PACKETS || !_enetSocket || _enetSocket->_closed) return;
    LogAboutPeer(PeerName(), "Disconnecting " + PeerName() + ", it keeps sending invalid packets.", 1);
    _enetSocket->Close();
}

// Only these two exception types are turned into a refusal; others pass through to the caller.
// What the handler changed before it threw stays changed.
void TAuxSocketStream::RunPacketHandler(const TPacket& packet, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const TStreamReadException&) {
        RefusePacket("packet " + std::to_string(packet.ID) + " ends before its payload does");
    } catch (const TMalformedPacket& error) {
        RefusePacket("packet " + std::to_string(packet.ID) + " is malformed, " + error.what());
    }
}

std::string TAuxSocketStream::PeerName() const
{
    return DottedIP(ENet_SocketRemoteIP(_enetSocket)) + ":" + std::to_string(ENet_SocketRemotePort(_enetSocket));
}

int64_t TAuxSocketStream::Read(void*, int64_t) { throw std::runtime_error("ATTEMPT TO READ FROM AUX SOCKET STREAM"); }

int64_t TAuxSocketStream::Write(const void*, int64_t)
{
    throw std::runtime_error("ATTEMPT TO WRITE TO AUX SOCKET STREAM");
}

void TAuxSocketStream::Close()
{
    // Without _autoClose the socket stays open and closing it is left to others who hold it.
    if (_autoClose && _enetSocket) _enetSocket->Close();
}
