#pragma once
// The master-server wire: one frame per message (message id, payload length, payload), the
// payload one record per reflected field (field id, value). Ids are the hashes of the class
// and field names, so the classes' names and field order are part of the protocol.
#include "platform/object.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class TMasterConnection;

// A frame that cannot be decoded; the connection it came on is dropped.
class TMasterProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMasterMessage : public TObject {
public:
    static constexpr int HEADER_SIZE = 8;
    // Longest payload accepted; a larger announced length drops the connection.
    static constexpr int32_t MAX_PAYLOAD_SIZE = 1024 * 1024;

    int32_t TransactionID;

    TMasterMessage();

    // Reads the 8-byte header (the caller made sure it is there) and returns a new message
    // of the class the id names, with payloadSize set to the announced length.
    static std::shared_ptr<TMasterMessage> RecvHeader(TStream& stream, int32_t& payloadSize);
    // The receiving end's handler, run by the connection the message came on.
    virtual void Process(TMasterConnection& connection) = 0;
    // Reads exactly payloadSize bytes (the caller made sure they are there) and sets the
    // fields they name.
    void RecvPayload(TStream& stream, int32_t payloadSize);
    // Writes the whole frame and flushes; answering gives its TransactionID to this message.
    void Send(TStream& stream, const TMasterMessage* answering = nullptr);

    // The payload bytes alone (one record per field, in reflection order).
    std::string EncodePayload() const;
    void DecodePayload(const std::string& payload);
    // The hash identifying a class or field name on the wire.
    static int32_t WireId(const std::string& name);
};
