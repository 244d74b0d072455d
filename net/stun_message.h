#pragma once
// One STUN message (RFC 3489 binding tests): written for requests, parsed from replies. Every
// number on this wire is big-endian.
#include "platform/object.h"

#include <array>
#include <cstdint>
#include <string>

class TSTUNMessage : public TObject {
public:
    static constexpr int32_t BINDING_REQUEST = 1;
    static constexpr int32_t BINDING_RESPONSE = 257;
    static constexpr int32_t BINDING_ERROR_RESPONSE = 273;
    static constexpr int32_t SHARED_SECRET_REQUEST = 2;
    static constexpr int32_t SHARED_SECRET_RESPONSE = 258;
    static constexpr int32_t SHARED_SECRET_ERROR_RESPONSE = 274;
    static constexpr int MAX_BYTES = 512;

    // A binding request with a random transaction id.
    TSTUNMessage();

    int32_t MsgType = BINDING_REQUEST;
    std::array<uint8_t, 16> TransactionID{};
    int32_t MappedAddress = 0, MappedAddressHost = 0, MappedAddressPort = 0;
    int32_t ResponseAddress = 0, ResponseAddressHost = 0, ResponseAddressPort = 0;
    int32_t ChangeRequest = 0, ChangeRequestIP = 0, ChangeRequestPort = 0;
    int32_t SourceAddress = 0, SourceAddressHost = 0, SourceAddressPort = 0;
    int32_t ChangedAddress = 0, ChangedAddressHost = 0, ChangedAddressPort = 0;
    std::string Username, Password;
    int32_t ErrorCode = 0;
    std::string ErrorCodeReason;
    int32_t ErrorCodeCode = 0;
    int32_t ReflectedAddress = 0, ReflectedAddressHost = 0, ReflectedAddressPort = 0;
    std::string ServerName;

    // The wire form with only the first present attribute (in the order of the fields above).
    virtual std::string ToBytes() const;
    // Appends one address attribute.
    virtual void StoreEndPoint(int32_t type, int32_t host, int32_t port, std::string& buffer) const;
    // Reads a whole datagram; throws "Invalid STUN response!" or "Invalid STUN message type!".
    virtual void Parse(const std::string& bytes);
    // Reads the attribute at position (within bytes) and returns the position after it.
    virtual std::size_t ParseAttribute(const std::string& bytes, std::size_t position);
    virtual void ParseEndPoint(const std::string& value, int32_t& host, int32_t& port) const;

    static int CompareTransactionID(const TSTUNMessage& a, const TSTUNMessage& b);
};
