/*
 * Converts a STUN message between its fields and the bytes of a datagram. ToBytes builds the
 * attribute first, since the header in front of it carries its length; Parse checks the header,
 * then walks the attributes one after another until the declared end. Numbers go through the same
 * pair of big-endian helpers in both directions. Malformed input ends in a std::runtime_error, and
 * fields parsed before that point keep their new values, so a caller must not use a message whose
 * Parse threw.
 */
#include "net/stun_message.h"

#include "platform/random.h"
#include "platform/text.h"

#include <stdexcept>

namespace {

constexpr int32_t ATTRIBUTE_MAPPED_ADDRESS = 1;
constexpr int32_t ATTRIBUTE_RESPONSE_ADDRESS = 2;
constexpr int32_t ATTRIBUTE_CHANGE_REQUEST = 3;
constexpr int32_t ATTRIBUTE_SOURCE_ADDRESS = 4;
constexpr int32_t ATTRIBUTE_CHANGED_ADDRESS = 5;
constexpr int32_t ATTRIBUTE_USERNAME = 6;
constexpr int32_t ATTRIBUTE_PASSWORD = 7;
constexpr int32_t ATTRIBUTE_ERROR_CODE = 9;
constexpr int32_t ATTRIBUTE_REFLECTED_FROM = 11;
constexpr int32_t ATTRIBUTE_SERVER = 0x8022;
constexpr std::size_t HEADER_BYTES = 20;

void PutBigEndian(std::string& out, uint32_t value, int bytes)
{
    // Highest byte first: 0x8022 in 2 bytes runs shifts 8 and 0 and appends 0x80, then 0x22.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t GetBigEndian(const std::string& in, std::size_t at, int bytes)
{
    uint32_t value = 0;
    // The cast matters where char is signed: 0x80 would otherwise widen to 0xFFFFFF80 and spoil
    // the higher bytes. The caller has to make sure that at + bytes lies within the string.
    for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<uint8_t>(in[at + i]);
    return value;
}

void PutTextAttribute(std::string& out, int32_t type, const std::string& text)
{
    const std::string bytes = NarrowToBytes(text);
    PutBigEndian(out, static_cast<uint32_t>(type), 2);
    PutBigEndian(out, static_cast<uint32_t>(bytes.size()), 2);
    out += bytes;
}

bool KnownMessageType(uint32_t type)
{
    return type == 1 || type == 257 || type == 273 || type == 2 || type == 258 || type == 274;
}

[[noreturn]] void InvalidResponse() { throw std::runtime_error("Invalid STUN response!"); }

}  // namespace

TSTUNMessage::TSTUNMessage()
{
    // The random ID lets CompareTransactionID match a reply to this request; Parse overwrites it
    // with the received one.
    for (auto& byte : TransactionID) byte = static_cast<uint8_t>(Rand(0, 255));
}

void TSTUNMessage::StoreEndPoint(int32_t type, int32_t host, int32_t port, std::string& buffer) const
{
    PutBigEndian(buffer, static_cast<uint32_t>(type), 2);
    // 8 counts the value only, not the 4 bytes of type and length: two fixed bytes, 2 of port and
    // 4 of host.
    PutBigEndian(buffer, 8, 2);
    buffer.push_back('\0');
    buffer.push_back('\1');
    PutBigEndian(buffer, static_cast<uint32_t>(port), 2);
    PutBigEndian(buffer, static_cast<uint32_t>(host), 4);
}

std::string TSTUNMessage::ToBytes() const
{
    std::string attributes;
    // One attribute at most is written, the first one set in the order of this chain: with
    // MappedAddress and Username both set, only the address goes out.
    if (MappedAddress) {
        StoreEndPoint(ATTRIBUTE_MAPPED_ADDRESS, MappedAddressHost, MappedAddressPort, attributes);
    } else if (ResponseAddress) {
        StoreEndPoint(ATTRIBUTE_RESPONSE_ADDRESS, ResponseAddressHost, ResponseAddressPort, attributes);
    } else if (ChangeRequest) {
        PutBigEndian(attributes, ATTRIBUTE_CHANGE_REQUEST, 2);
        PutBigEndian(attributes, 4, 2);
        // The flags sit in the lowest of the 4 bytes, 4 for the IP and 2 for the port, so both
        // together give 6. Parsing tests the same bits in value[3].
        PutBigEndian(attributes, (ChangeRequestIP ? 4u : 0u) | (ChangeRequestPort ? 2u : 0u), 4);
    } else if (SourceAddress) {
        StoreEndPoint(ATTRIBUTE_SOURCE_ADDRESS, SourceAddressHost, SourceAddressPort, attributes);
    } else if (ChangedAddress) {
        StoreEndPoint(ATTRIBUTE_CHANGED_ADDRESS, ChangedAddressHost, ChangedAddressPort, attributes);
    } else if (!Username.empty()) {
        PutTextAttribute(attributes, ATTRIBUTE_USERNAME, Username);
    } else if (!Password.empty()) {
        PutTextAttribute(attributes, ATTRIBUTE_PASSWORD, Password);
    } else if (ErrorCode) {
        const std::string reason = NarrowToBytes(ErrorCodeReason);
        PutBigEndian(attributes, ATTRIBUTE_ERROR_CODE, 2);
        // The 4 covers two zero bytes, the hundreds and the remainder: code 420 is written as 4
        // and 20, and read back as 4 * 100 + 20.
        PutBigEndian(attributes, static_cast<uint32_t>(4 + reason.size()), 2);
        PutBigEndian(attributes, 0, 2);
        attributes.push_back(static_cast<char>(ErrorCodeCode / 100));
        attributes.push_back(static_cast<char>(ErrorCodeCode % 100));
        attributes += reason;
    } else if (ReflectedAddress) {
        StoreEndPoint(ATTRIBUTE_REFLECTED_FROM, ReflectedAddressHost, ReflectedAddressPort, attributes);
    }
    std::string out;
    PutBigEndian(out, static_cast<uint32_t>(MsgType), 2);
    PutBigEndian(out, static_cast<uint32_t>(attributes.size()), 2);
    out.append(TransactionID.begin(), TransactionID.end());
    out += attributes;
    if (out.size() > MAX_BYTES) out.resize(MAX_BYTES);
    return out;
}

void TSTUNMessage::Parse(const std::string& bytes)
{
    // Must come first, as the type, length and ID below are read without range tests.
    if (bytes.size() < HEADER_BYTES) InvalidResponse();
    const uint32_t type = GetBigEndian(bytes, 0, 2);
    if (!KnownMessageType(type)) throw std::runtime_error("Invalid STUN message type!");
    MsgType = static_cast<int32_t>(type);
    const std::size_t length = GetBigEndian(bytes, 2, 2);
    for (std::size_t i = 0; i < TransactionID.size(); ++i) TransactionID[i] = static_cast<uint8_t>(bytes[4 + i]);
    // The attributes end at the declared length, and never past the datagram.
    if (HEADER_BYTES + length > bytes.size()) InvalidResponse();
    // The header stays in front, so positions count from the start of the datagram; bytes beyond
    // the declared length are cut off and never parsed. With length 12, one endpoint attribute
    // runs from 20 to 32 and ends the walk.
    const std::string attributes = bytes.substr(0, HEADER_BYTES + length);
    std::size_t position = HEADER_BYTES;
    while (position < attributes.size()) position = ParseAttribute(attributes, position);
}

std::size_t TSTUNMessage::ParseAttribute(const std::string& bytes, std::size_t position)
{
    if (position + 4 > bytes.size()) InvalidResponse();
    const int32_t type = static_cast<int32_t>(GetBigEndian(bytes, position, 2));
    const std::size_t length = GetBigEndian(bytes, position + 2, 2);
    // Keeps the returned position within the data. As it grows by at least 4 each time, the loop
    // in Parse ends even on attributes of length 0.
    if (position + 4 + length > bytes.size()) InvalidResponse();
    const std::string value = bytes.substr(position + 4, length);
    switch (type) {
    case ATTRIBUTE_MAPPED_ADDRESS:
        MappedAddress = 1;
        ParseEndPoint(value, MappedAddressHost, MappedAddressPort);
        break;
    case ATTRIBUTE_RESPONSE_ADDRESS:
        ResponseAddress = 1;
        ParseEndPoint(value, ResponseAddressHost, ResponseAddressPort);
        break;
    case ATTRIBUTE_CHANGE_REQUEST:
        if (value.size() < 4) InvalidResponse();
        ChangeRequest = 1;
        ChangeRequestIP = (value[3] & 4) ? 1 : 0;
        ChangeRequestPort = (value[3] & 2) ? 1 : 0;
        break;
    case ATTRIBUTE_SOURCE_ADDRESS:
        SourceAddress = 1;
        ParseEndPoint(value, SourceAddressHost, SourceAddressPort);
        break;
    case ATTRIBUTE_CHANGED_ADDRESS:
        ChangedAddress = 1;
        ParseEndPoint(value, ChangedAddressHost, ChangedAddressPort);
        break;
    case ATTRIBUTE_USERNAME: Username = BytesToText(value); break;
    case ATTRIBUTE_PASSWORD: Password = BytesToText(value); break;
    case ATTRIBUTE_ERROR_CODE:
        if (value.size() < 4) InvalidResponse();
        ErrorCode = 1;
        ErrorCodeCode = (static_cast<uint8_t>(value[2]) & 7) * 100 + static_cast<uint8_t>(value[3]);
        ErrorCodeReason = BytesToText(value.substr(4));
        break;
    case ATTRIBUTE_REFLECTED_FROM:
        ReflectedAddress = 1;
        ParseEndPoint(value, ReflectedAddressHost, ReflectedAddressPort);
        break;
    case ATTRIBUTE_SERVER: ServerName = BytesToText(value); break;
    default: break;
    }
    return position + 4 + length;
}

void TSTUNMessage::ParseEndPoint(const std::string& value, int32_t& host, int32_t& port) const
{
    if (value.size() < 8) InvalidResponse();
    port = static_cast<int32_t>(GetBigEndian(value, 2, 2));
    host = static_cast<int32_t>(GetBigEndian(value, 4, 4));
}

int TSTUNMessage::CompareTransactionID(const TSTUNMessage& a, const TSTUNMessage& b)
{
    // 1 means equal, unlike the 0 of the usual compare functions.
    return a.TransactionID == b.TransactionID ? 1 : 0;
}
