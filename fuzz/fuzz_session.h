#pragma once
// What the game-session harnesses share: a fresh session for every input, on sockets without
// a transport. A payload handed to such a socket is what ENet would have delivered, so all
// the game's own code runs from the frame up; what the session sends goes nowhere. The
// session holds two networked entities for the whole run: participant 0's avatar and a
// host-owned zombie, each with a snapshot record and world events each sender may send.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TENetSocket;
class TNetwork;
class TNetworkClient;
class TPacket;

// Unique ids of the session's networked entities and the world events they take from a
// participant (any participant, the owner only, any participant with a payload check).
constexpr int32_t FUZZ_AVATAR_UID = 1;
constexpr int32_t FUZZ_ZOMBIE_UID = 2;
constexpr int FUZZ_EVENT_ANY = 1;
constexpr int FUZZ_EVENT_OWNER = 2;
constexpr int FUZZ_EVENT_CHECKED = 3;

// The input as payloads, each behind a two-byte little-endian length; a length that runs past
// the end takes the rest.
std::vector<std::string_view> SplitPayloads(const uint8_t* data, std::size_t size);

// A connected socket with no transport under it.
std::shared_ptr<TENetSocket> DetachedSocket();
// Hands a payload to the socket as ENet's receipt does.
void DeliverPayload(TENetSocket& socket, std::string_view payload);
// The packet's frame as the game's sender makes it (compressed when that is smaller).
std::string FrameOf(TPacket& packet);

// A session of a running game, made current, host or client by server, on a detached socket.
std::shared_ptr<TNetwork> StartDetachedSession(int server);
// A host session, made current, whose participant 0 has joined (returned).
std::shared_ptr<TNetworkClient> StartHostWithParticipant();
// A client session, made current, joined as participant 0 of a running game with the host as
// participant 1, inside the in-game state.
void StartClientInGame();
// A client session, made current, that has not joined yet.
void StartEmptyClientSession();
// Closes the current session and makes the process's own current again.
void EndFuzzSession();
// Disposes every entity an input made or loaded and empties the world's lists of them.
void DisposeEveryEntity();
