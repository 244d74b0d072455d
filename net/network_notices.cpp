// Chat lines between the machines, the notices a client gives the host, and the host's
// keep-alive datagram for its NAT.
#include "engine/game_ini_file.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/irc_bot.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/peer_text.h"
#include "net/tcp_socket.h"
#include "platform/clock.h"

namespace {

// The fallback text is the caller's choice: SendChat logs a sender without a client record as
// "Unknown" and such a recipient as "Broadcast".
std::string NameOf(int32_t id, const std::string& unknown)
{
    const auto client = TNetworkClient::FindByID(id);
    return client ? client->_username : unknown;
}

// A client's notice to the host; nothing on the host itself.
void SendToHost(TNetwork& network, const std::shared_ptr<TPacket>& packet)
{
    // Without a stream the notice is dropped, not kept for a later connection.
    if (network.IsServer() == 1 || !network.Stream) return;
    network.Stream->SendPacket(*packet, 1, PacketChannel(packet->ID));
}

void TellChatChannel(const std::string& text)
{
    if (GameIRC) GameIRC->SendInternal(text);
}

}  // namespace

// The write order is the wire format: the PACKET_CHAT case in ProcessPacket reads recipient,
// sender, text and action in the same order and widths.
std::shared_ptr<TPacket> ChatPacket(const std::string& text, int32_t to, int32_t from, int32_t action)
{
    auto packet = TPacket::Create(PACKET_CHAT);
    packet->Stream->WriteInt(to);
    packet->Stream->WriteInt(from);
    WriteWireText(*packet->Stream, text, TLengthWidth::Int);
    packet->Stream->WriteByte(static_cast<uint8_t>(action));
    return packet;
}

void TNetwork::SendChat(const std::string& text, int32_t to, int32_t from, int32_t action)
{
    Log(NameOf(from, "Unknown") + "(" + NameOf(to, "Broadcast") + "): " + PrintableText(text));
    if (IsServer() == 1) {
        for (const auto& client : ClientList.ToVector()) {
            // With to -1 and from 3, every client with a socket except 3 gets the line; with to 5,
            // only client 5 does. A from of -1 leaves nobody out.
            if (!client->_socket || (to != -1 && client->_id != to) || (from != -1 && client->_id == from)) continue;
            client->SendChat(text, to, from, action, 0);
        }
        return;
    }
    if (Stream) Stream->SendPacket(*ChatPacket(text, to, from, action), 1, PacketChannel(PACKET_CHAT));
    // A client shows its own line at once, because the host's loop above skips the client whose id
    // is the sender's.
    if (const auto& show = NetworkGameServices().ShowChat) show(text, to, from, action);
}

void TNetwork::Announce(const std::string& text) { SendChat(text, -1, -1, CHAT_ACTION_PLAIN); }

void TNetwork::ChangeName(const std::string& name)
{
    if (IsServer() == 1) return;
    auto packet = TPacket::Create(PACKET_NAME_CHANGED);
    packet->Stream->WriteInt(LocalClient ? LocalClient->_id : 0);
    WriteWireText(*packet->Stream, name, TLengthWidth::Int);
    SendToHost(*this, packet);
}

void TNetwork::ChangeRank(int32_t rank)
{
    if (IsServer() == 1) return;
    auto packet = TPacket::Create(PACKET_RANK_CHANGE);
    // Only the rank is written here, while the packet a client receives under this id carries a
    // participant id before the rank.
    packet->Stream->WriteInt(rank);
    SendToHost(*this, packet);
    TellChatChannel("{username} ranked up to [c=200,0,0]level " + std::to_string(rank) + "[/c].");
}

void TNetwork::AchievementUnlocked(const std::string& name)
{
    if (IsServer() == 1) return;
    auto packet = TPacket::Create(PACKET_ACHIEVEMENT_UNLOCKED);
    WriteWireText(*packet->Stream, name, TLengthWidth::Int);
    SendToHost(*this, packet);
    TellChatChannel("{username} unlocked [c=0,200,0]" + name + "[/c].");
}

void TNetwork::SendListenPackets()
{
    const TGameINIFile& config = NetworkConfig();
    if (IsServer() != 1 || !Socket || config.Game_ListenPacketHost.empty()) return;
    const int64_t now = MilliSecs();
    // NextListenPacketTime holds the time of the last attempt, not of the next one, so the
    // interval is measured from it; at exactly the interval the send still waits.
    if (now - NextListenPacketTime <= LISTEN_PACKET_INTERVAL) return;
    // Set before the name is resolved, so a failed lookup also waits a full interval instead of
    // being repeated on the next call.
    NextListenPacketTime = now;
    if (const int32_t host = ResolveIPv4(config.Game_ListenPacketHost))
        ENet_SendRawPacket(Socket, host, config.Game_Port, "UDPPunchthrough");
}
