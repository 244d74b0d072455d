// What the host does with each packet from a participant. The authority table decides first
// which packets a participant may send at all; names and texts from the packet are cleaned
// before the host keeps or shows them.
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/participant_profile.h"
#include "net/peer_log_limit.h"
#include "net/peer_text.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "platform/clock.h"
#include "world/entity.h"

void TNetworkClient::ProcessPacket(TPacket& packet)
{
    if (!HostAcceptsPacket(packet.ID, true)) {
        _stream->RefusePacket("a client may not send packet " + std::to_string(packet.ID));
        return;
    }
    const auto stream = _stream;
    stream->RunPacketHandler(packet, [&] {
        TStream& in = *packet.Stream;
        switch (packet.ID) {
        case PACKET_PING: {
            auto pong = TPacket::Create(PACKET_PONG);
            pong->Stream->WriteInt(static_cast<int32_t>(MilliSecs()));
            _stream->SendPacket(*pong, 1, PacketChannel(PACKET_PONG));
            break;
        }
        case PACKET_CLIENT_PING: {
            const int32_t ping = in.ReadInt();
            _ping = static_cast<float>(ping);
            auto notice = TPacket::Create(PACKET_CLIENT_PING);
            notice->Stream->WriteInt(_id);
            notice->Stream->WriteInt(ping);
            notice->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_CLIENT_PING));
            break;
        }
        case PACKET_CHAT: RecieveChat(packet); break;
        case PACKET_NAME_CHANGED: RecieveNameChange(packet); break;
        case PACKET_PLAYER_SPAWN_REQUEST: {
            // A participant that was there when the map started answers its change with this
            // request: no late joiner, however long its machine took to load the map.
            const bool thereAtMapStart = _leavingMap == 1;
            _leavingMap = 0;
            RequestSpawn(thereAtMapStart);
            break;
        }
        case PACKET_PLAYER_INPUT:
        case PACKET_PLAYER_STATE: {
            const auto& apply = NetworkGameServices().ApplyAvatarPacket;
            if (_player && apply) apply(*this, packet);
            break;
        }
        case PACKET_WORLD_EVENT: RecieveWorldEventPacket(packet); break;
        case PACKET_RANK_CHANGE: RecieveRankChange(packet); break;
        case PACKET_ACHIEVEMENT_UNLOCKED: RecieveAchievement(packet); break;
        case PACKET_VOTE_CALL: CurrentNetwork().RecieveVoteCall(packet, *this); break;
        case PACKET_VOTE_YES: CurrentNetwork().VoteYes(this); break;
        case PACKET_VOTE_NO: CurrentNetwork().VoteNo(this); break;
        default: break;
        }
    });
}

// Relayed with this participant as the sender, whatever the packet names, and only when it is
// for everyone or a present participant, in a player's style (normal or action) and of a
// length a chat line can have.
void TNetworkClient::RecieveChat(TPacket& packet)
{
    TStream& in = *packet.Stream;
    const int32_t to = in.ReadInt();
    in.ReadInt();  // the sender a client names is not trusted
    const std::string text = ReadWireText(in, TLengthWidth::Int);
    const int32_t action = in.ReadByte();
    if (action != 0 && action != 1) throw TMalformedPacket("a chat line of kind " + std::to_string(action));
    if (text.size() > MAX_CHAT_LENGTH) throw TMalformedPacket("a chat line of " + std::to_string(text.size()) + " bytes");
    // The addressee may have left while the line was on its way.
    if (to != -1 && !TNetworkClient::FindByID(to)) {
        Log("Dropped a chat line from " + Describe() + " for participant " + std::to_string(to) + ", who is not here.");
        return;
    }
    CurrentNetwork().SendChat(text, to, _id, action);
}

void TNetworkClient::RecieveNameChange(TPacket& packet)
{
    TStream& in = *packet.Stream;
    in.ReadInt();  // the sender id is not trusted either
    const std::string name = CleanPeerText(ReadWireText(in, TLengthWidth::Int), MAX_NAME_LENGTH);
    auto notice = TPacket::Create(PACKET_NAME_CHANGED);
    notice->Stream->WriteInt(_id);
    WriteWireText(*notice->Stream, name, TLengthWidth::Int);
    notice->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_NAME_CHANGED));
    CurrentNetwork().Announce(_username + " is now known as " + name + ".");
    _username = name;
}

void TNetworkClient::RecieveRankChange(TPacket& packet)
{
    const int32_t rank = packet.Stream->ReadInt();
    if (rank < 0) throw TMalformedPacket("a rank below 0");
    if (_profile) _profile->SetParticipantRank(rank);
    auto notice = TPacket::Create(PACKET_RANK_CHANGE);
    notice->Stream->WriteInt(_id);
    notice->Stream->WriteInt(rank);
    notice->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_RANK_CHANGE));
    CurrentNetwork().Announce(_username + " ranked up to [c=200,0,0]level " + std::to_string(rank) + "[/c].");
}

void TNetworkClient::RecieveAchievement(TPacket& packet)
{
    const std::string name = CleanPeerText(ReadWireText(*packet.Stream, TLengthWidth::Int));
    CurrentNetwork().Announce(_username + " unlocked [c=0,200,0]" + name + "[/c].");
}

// Queued and relayed to the other clients only when the authority table lets this
// participant send it; an event for an entity that is not there is dropped quietly.
void TNetworkClient::RecieveWorldEventPacket(TPacket& packet)
{
    auto event = std::make_shared<TWorldEvent>();
    event->Recieve(packet);
    if (!event->Entity) return;
    // Unique ids start again on every map: the entity it names now is another. Said, so a
    // client whose events go nowhere shows why.
    if (_leavingMap == 1) {
        LogAboutPeer(_stream->PeerName(), "Dropped world event " + std::to_string(event->ID) + " for entity " +
                                              std::to_string(event->Entity->UniqueID) + " from client " + Describe() +
                                              ", sent before it loaded the current map.");
        return;
    }
    const std::string refusal = WorldEventRefusal(*event, *this);
    if (!refusal.empty()) {
        _stream->RefusePacket("world event " + std::to_string(event->ID) + " for entity " +
                              std::to_string(event->Entity->UniqueID) + " from client " + Describe() +
                              " refused, " + refusal);
        return;
    }
    CurrentNetwork().WorldEvents.push_back(event);
    event->Send(nullptr, -1, this);
}

void TNetworkClient::SendChat(const std::string& text, int32_t to, int32_t from, int32_t action, int showLocally)
{
    if (showLocally == 1) {
        if (const auto& show = NetworkGameServices().ShowChat) show(text, to, _id, 0);
    }
    if (_stream) _stream->SendPacket(*ChatPacket(text, to, from, action), 1, PacketChannel(PACKET_CHAT));
}
