#pragma once
// Who may send what. The host is the authority: a packet or world event from a client is
// checked here before anything applies or relays it; a client takes from the host only what
// the host sends. Gameplay classes add their world-event rows; a row found on an entity's
// class or any of its bases decides. Unlisted events and the disposal (254) are host only.
#include <functional>
#include <string>

class TNetworkClient;
class TStream;
class TWorldEvent;

// Who sends a packet ID, as the protocol's catalogue lists it.
enum class TPacketSenders { Nobody, Host, Client, Both };

// A packet from a client: the join request only before admission, the rest only after.
bool HostAcceptsPacket(int id, bool admitted);
// A packet from the host once the client has joined.
bool ClientAcceptsPacket(int id);
TPacketSenders PacketSenders(int id);

enum class TWorldEventSender { HostOnly, OwningParticipant, AnyParticipant };
// Looks at the payload from its start (the stream is put back afterwards); true when the
// values are acceptable.
using TWorldEventPayloadCheck = std::function<bool(TStream& payload)>;

// Adds or replaces the row (class name, event ID).
void AllowWorldEvent(const std::string& className, int eventID, TWorldEventSender sender,
                     TWorldEventPayloadCheck check = {});
// A check that also knows the sender, for payloads that name something of the sender's own
// (a weapon's owner id); the row takes the event from any participant that passes it.
using TWorldEventSenderCheck = std::function<bool(TStream& payload, const TNetworkClient& sender)>;
void AllowWorldEventFromSender(const std::string& className, int eventID, TWorldEventSenderCheck check);
// "" when the host takes this event from that participant; otherwise why not.
std::string WorldEventRefusal(const TWorldEvent& event, const TNetworkClient& sender);
