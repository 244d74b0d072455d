/*
 * Decides whether a packet or world event is taken from the side that sent it. Packet IDs go
 * through one fixed switch, which both the host's and the client's test consult after settling the
 * join request on its own. World events go through a table of rows keyed by class name and event
 * ID, which the two Allow functions fill and WorldEventRefusal reads. A packet ID without a case
 * is accepted by neither side, and an event without a row is refused.
 */
#include "net/send_authority.h"

#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet_catalogue.h"
#include "net/world_event.h"
#include "platform/reflection.h"
#include "world/entity.h"

#include <map>
#include <utility>

namespace {

struct TWorldEventRule {
    TWorldEventSender Sender = TWorldEventSender::HostOnly;
    TWorldEventPayloadCheck Check;
    TWorldEventSenderCheck SenderCheck;
};

// Created on the first call, so rows can be added from static initialisers of other files whatever
// their order.
std::map<std::pair<std::string, int>, TWorldEventRule>& WorldEventRules()
{
    static std::map<std::pair<std::string, int>, TWorldEventRule> rules;
    return rules;
}

// The nearest row along the class and its bases.
const TWorldEventRule* FindRule(const TTypeId* type, int eventID)
{
    // The walk goes from the entity's own class upwards, so a HostOnly row on a derived class
    // overrides a looser one on its base. A null type skips the loop and finds nothing.
    for (; type; type = type->SuperType()) {
        const auto found = WorldEventRules().find({type->Name(), eventID});
        if (found != WorldEventRules().end()) return &found->second;
    }
    return nullptr;
}

bool PayloadPasses(const TWorldEventRule& rule, const TWorldEvent& event, const TNetworkClient& sender)
{
    if (!rule.Check && !rule.SenderCheck) return true;
    TStream& payload = *event.Stream;
    const int64_t start = payload.Pos();
    payload.Seek(0);
    bool passes = false;
    try {
        // A TStreamReadException raised by the check counts as a refusal, and the position is
        // still restored below.
        passes = rule.Check ? rule.Check(payload) : rule.SenderCheck(payload, sender);
    } catch (const TStreamReadException&) {
        passes = false;
    }
    payload.Seek(start);
    return passes;
}

}  // namespace

TPacketSenders PacketSenders(int id)
{
    switch (id) {
    case PACKET_PING:
    case PACKET_PLAYER_SPAWN_REQUEST:
    case PACKET_PLAYER_INPUT:
    case PACKET_PLAYER_STATE:
    case PACKET_ACHIEVEMENT_UNLOCKED: return TPacketSenders::Client;
    case PACKET_CLIENT_PING:
    case PACKET_CHAT:
    case PACKET_NAME_CHANGED:
    case PACKET_WORLD_EVENT:
    case PACKET_RANK_CHANGE:
    case PACKET_VOTE_CALL:
    case PACKET_VOTE_YES:
    case PACKET_VOTE_NO:
    case PACKET_CONNECT: return TPacketSenders::Both;
    case PACKET_PONG:
    case PACKET_CLIENT_CONNECTED:
    case PACKET_CLIENT_DISCONNECTED:
    case PACKET_CLIENT_LIST:
    case PACKET_MAP_CHANGED:
    case PACKET_PLAYER_SPAWN:
    case PACKET_CREATE_OBJECT:
    case PACKET_WORLD_STATE:
    case PACKET_SYNC_STATE:
    case PACKET_SET_FLAG:
    case PACKET_DYNAMIC_PATH_LIST:
    case PACKET_PLAYER_DESPAWN:
    case PACKET_KICK:
    case PACKET_VOTE_FINISHED: return TPacketSenders::Host;
    default: return TPacketSenders::Nobody;  // 12 among them: reserved, never sent
    }
}

bool HostAcceptsPacket(int id, bool admitted)
{
    // PACKET_CONNECT is listed as Both, so it must be settled before the general test, which would
    // take it from a client already admitted.
    if (id == PACKET_CONNECT) return !admitted;
    const TPacketSenders senders = PacketSenders(id);
    return admitted && (senders == TPacketSenders::Client || senders == TPacketSenders::Both);
}

bool ClientAcceptsPacket(int id)
{
    // The join reply is read during the join itself, never by the session's dispatch.
    if (id == PACKET_CONNECT) return false;
    const TPacketSenders senders = PacketSenders(id);
    return senders == TPacketSenders::Host || senders == TPacketSenders::Both;
}

void AllowWorldEvent(const std::string& className, int eventID, TWorldEventSender sender, TWorldEventPayloadCheck check)
{
    WorldEventRules()[{className, eventID}] = TWorldEventRule{sender, std::move(check)};
}

void AllowWorldEventFromSender(const std::string& className, int eventID, TWorldEventSenderCheck check)
{
    WorldEventRules()[{className, eventID}] = TWorldEventRule{TWorldEventSender::AnyParticipant, {}, std::move(check)};
}

std::string WorldEventRefusal(const TWorldEvent& event, const TNetworkClient& sender)
{
    // Comes before the lookup, so no row can open disposal to clients.
    if (event.ID == TNetworkEntityInterface::WORLD_EVENT_ID_DISPOSE) return "only the host disposes entities";
    // Without an entity there is no type, hence no row, and the event is refused as host only.
    const TTypeId* type = event.Entity ? TypeIdOf(*event.Entity) : nullptr;
    const TWorldEventRule* rule = FindRule(type, event.ID);
    if (!rule || rule->Sender == TWorldEventSender::HostOnly) return "only the host sends it";
    if (rule->Sender == TWorldEventSender::OwningParticipant) {
        auto* networked = AsNetworkEntity(event.Entity.get());
        if (!networked || networked->OwnerClientID() != sender._id) return "the entity is not the sender's own";
    }
    if (!PayloadPasses(*rule, event, sender)) return "its values are out of range";
    return "";
}
