#pragma once
// The join request (packet 100 from a joining game) and the host's reply (packet 100 back).
// The request is read whole and bounded before the host acts on any of it.
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TNetworkClient;

// Join result codes: the host's reply, and what a join that got no reply ends with.
enum TJoinResult : int32_t {
    JOIN_ACCEPTED = 0,
    JOIN_SERVER_FULL = 1,
    JOIN_NO_REPLY = 2,
    JOIN_WRONG_PASSWORD = 3,
    JOIN_WRONG_VERSION = 4,
    JOIN_FILES_REJECTED = 5,
    JOIN_BANNED = 6,
};

constexpr int32_t PROTOCOL_VERSION = 323;
constexpr int32_t CONNECT_TYPE_JOIN = 1;

// One loaded archive as the request names it.
struct TPakEntry {
    std::string SourceURL;
    std::string Hash;
};

struct TJoinRequest {
    int32_t ConnectType = 0;
    int32_t Version = 0;
    std::shared_ptr<TNetworkClient> Record;  // in no session's list
    std::string Password;
    std::vector<TPakEntry> Paks;
};

// The archives this game has loaded, in load order.
std::vector<TPakEntry> LoadedPaks();

void WriteJoinRequest(TStream& stream, const TNetworkClient& record, const std::string& password,
                      const std::vector<TPakEntry>& paks);
// Reads the connect type and version only; TStreamReadException when they are not there.
void ReadJoinHeader(TStream& stream, TJoinRequest& request);
// Reads the rest (record, password, archives); TStreamReadException or TMalformedPacket
// when a count or length does not fit the bytes there.
void ReadJoinBody(TStream& stream, TJoinRequest& request);
