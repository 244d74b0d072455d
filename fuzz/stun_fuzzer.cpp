// STUN datagrams as the NAT test reads each one that comes back to its request: parsed, then
// matched against the request by transaction id. A datagram is read at its first 512 bytes.
#include "fuzz_support.h"
#include "net/stun_message.h"

#include <algorithm>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const TSTUNMessage request;
    const std::string datagram(reinterpret_cast<const char*>(data),
                               std::min<std::size_t>(size, TSTUNMessage::MAX_BYTES));
    try {
        TSTUNMessage message;
        message.Parse(datagram);
        TSTUNMessage::CompareTransactionID(message, request);
    } catch (const std::exception&) {
        // Refused as the NAT test refuses it.
    }
    return 0;
}
