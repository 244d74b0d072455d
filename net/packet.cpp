/*
 * Turns a packet's payload into a wire frame and reads such a frame back. Send either hands the
 * packet to a connection or, when raw, writes the frame that MakeFrame builds and keeps. Recieve
 * checks a frame against its declared length and then swaps in a new payload bank with a stream
 * over it. Broadcast repeats the connection form of Send for the clients of the session.
 */
#include "net/packet.h"

#include "engine/bank_codec.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet_catalogue.h"
#include "platform/clock.h"

#include <algorithm>

// Stream works on the same bank as Data, so what a caller writes to Stream is the payload that
// gets framed. Data is declared before Stream in the class and so exists when Stream is
// initialised from it.
TPacket::TPacket() : Data(std::make_shared<TBank>()), Stream(std::make_shared<TBankStream>(Data)) {}

std::shared_ptr<TPacket> TPacket::Create(int id)
{
    auto packet = std::make_shared<TPacket>();
    packet->ID = id;
    return packet;
}

bool TPacket::Send(TStream& stream, int reliable, int channel, int raw)
{
    if (raw == 0) {
        auto* connection = dynamic_cast<TAuxSocketStream*>(&stream);
        if (!connection) throw std::logic_error("A packet is sent on a connection's stream or framed raw");
        connection->SendPacket(*this, reliable, channel);
        return true;
    }
    // The top bit of the ID byte marks compression, which leaves seven bits for the ID.
    if (ID < 0 || ID > 127) {
        Log("Unable to send packet " + std::to_string(ID) + ", packet IDs run from 0 to 127.", 1);
        return false;
    }
    // A packet sent to several clients is compressed once: the frame of unchanged bytes is the same.
    const bool reusable = framed_ && framedID_ == ID && framedPayload_ == Data->Bytes;
    if (!reusable && !MakeFrame()) return false;
    TNetwork& network = CurrentNetwork();
    // Counted for each send, also when the kept frame is reused, since the bytes are saved on the
    // wire every time.
    network.CompressionSavings += framedSavings_;
    stream.WriteBytes(framed_->Buf(), static_cast<int64_t>(framed_->Size()));
    ++network.PacketsSent;
    return true;
}

bool TPacket::MakeFrame()
{
    // Dropped first, so that a failure below leaves no older frame for Send to reuse.
    framed_ = nullptr;
    const auto compressed = CompressBank(*Data, COMPRESSION_LEVEL);
    // A tie goes to the plain payload, which spares the receiver the inflating.
    const bool useCompressed = compressed->Size() < Data->Size();
    const TBank& chosen = useCompressed ? *compressed : *Data;
    // The limit applies to the chosen form: a payload of 100000 bytes still goes out if it
    // compresses to 65535 or fewer.
    if (chosen.Size() > MAX_FRAME_PAYLOAD) {
        Log("Unable to send packet " + std::to_string(ID) + ", its payload of " + std::to_string(chosen.Size()) +
                " bytes is larger than " + std::to_string(MAX_FRAME_PAYLOAD) + " bytes.",
            1);
        return false;
    }
    framed_ = std::make_shared<TBank>(HEADER_SIZE + chosen.Size());
    // ID 16 goes out as 16 when plain and as 144 when compressed.
    framed_->Bytes[0] = static_cast<uint8_t>(useCompressed ? ID + 128 : ID);
    // Low byte first: a payload of 300 bytes (0x012C) is written as 0x2C, 0x01.
    framed_->Bytes[1] = static_cast<uint8_t>(chosen.Size());
    framed_->Bytes[2] = static_cast<uint8_t>(chosen.Size() >> 8);
    std::copy(chosen.Bytes.begin(), chosen.Bytes.end(), framed_->Bytes.begin() + HEADER_SIZE);
    framedID_ = ID;
    framedPayload_ = Data->Bytes;
    framedSavings_ = useCompressed ? static_cast<int64_t>(Data->Size() - compressed->Size()) : 0;
    return true;
}

int TPacket::Recieve(TStream& stream)
{
    RejectReason.clear();
    const int64_t available = stream.Size() - stream.Pos();
    if (available < HEADER_SIZE) {
        RejectReason = "a frame of " + std::to_string(available) + " bytes is shorter than its header";
        return 0;
    }
    const uint8_t idByte = stream.ReadByte();
    _compressed = idByte >= 128 ? 1 : 0;
    ID = _compressed ? idByte - 128 : idByte;
    DataLength = stream.ReadShort();
    // The frame must end exactly where the stream does: with 10 bytes available, the only length
    // accepted is 7.
    if (available - HEADER_SIZE != DataLength) {
        RejectReason = "packet " + std::to_string(ID) + " declares " + std::to_string(DataLength) +
                       " payload bytes but carries " + std::to_string(available - HEADER_SIZE);
        return 0;
    }
    auto payload = std::make_shared<TBank>(static_cast<std::size_t>(DataLength));
    stream.ReadBytes(payload->Buf(), DataLength);
    if (_compressed && DataLength > 0) {
        payload = DecompressBank(*payload, MAX_INFLATED_PAYLOAD);
        if (!payload) {
            RejectReason = "packet " + std::to_string(ID) + " has a compressed payload that does not inflate to "
                           "the size it declares (at most " + std::to_string(MAX_INFLATED_PAYLOAD) + " bytes)";
            return 0;
        }
    }
    // Reached only by a whole frame; after a refusal Data and Stream still hold the earlier
    // payload, although ID may already be the new one. DataLength stays the length on the wire,
    // not the inflated size.
    Data = std::move(payload);
    Stream = std::make_shared<TBankStream>(Data);
    RecieveTime = MilliSecs();
    ++CurrentNetwork().PacketsReceived;
    return 1;
}

void TPacket::Broadcast(int key, const TNetworkClient* except, int reliable, int channel)
{
    CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
        if (!client->_stream || client.get() == except) return;
        if (key != -1 && client->_id != key) return;
        Send(*client->_stream, reliable, channel, 0);
    });
}
