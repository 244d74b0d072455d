#pragma once
// One message of the game protocol: an ID, a payload bank and a stream over it, carried as one
// ENet packet in a frame of ID byte (+128 when the payload is compressed), u16 length, payload.
#include "platform/bank.h"
#include "platform/stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TNetworkClient;

// A packet whose payload does not hold what its ID promises. Whoever dispatches packets catches
// it (and TStreamReadException, a payload cut short) and drops the packet with a log line.
class TMalformedPacket : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPacket : public TObject {
public:
    static constexpr int HEADER_SIZE = 3;
    // The u16 length field: a larger payload cannot be framed.
    static constexpr std::size_t MAX_FRAME_PAYLOAD = 65535;
    // A compressed payload may declare at most this much; a real one stays within 64 KiB.
    static constexpr std::size_t MAX_INFLATED_PAYLOAD = 1 << 20;
    static constexpr int COMPRESSION_LEVEL = 5;

    int32_t ID = 0;
    std::shared_ptr<TBank> Data;
    std::shared_ptr<TBankStream> Stream;
    int32_t DataLength = 0;
    int64_t RecieveTime = 0;
    int32_t _compressed = 0;
    // Why the last Recieve refused its frame.
    std::string RejectReason;

    TPacket();
    static std::shared_ptr<TPacket> Create(int id);

    // raw 0: stream must be a TAuxSocketStream, and the packet goes out on its connection.
    // raw 1: writes the frame to the stream. Returns false, writing nothing, when the frame
    // cannot be made (a payload that stays above 65535 bytes); an error line says so.
    bool Send(TStream& stream, int reliable, int channel, int raw);
    // Reads one frame that fills the rest of the stream (one ENet packet). 1 when it is whole;
    // 0 for a frame shorter or longer than its length, or a compressed payload that declares
    // more than MAX_INFLATED_PAYLOAD or does not inflate to exactly its size (RejectReason).
    int Recieve(TStream& stream);
    // Host: sends to every client of the session that has a connection, whose id is key
    // (any for -1), except the client except.
    void Broadcast(int key, const TNetworkClient* except, int reliable, int channel);

private:
    // Frames the payload into framed_; false (with an error line) when it cannot be framed.
    bool MakeFrame();

    // The last frame made and what it was made of.
    std::shared_ptr<TBank> framed_;
    int32_t framedID_ = 0;
    std::vector<uint8_t> framedPayload_;
    int64_t framedSavings_ = 0;
};
