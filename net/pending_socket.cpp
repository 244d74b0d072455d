// The host's side of a join: one pending connection, from its join request to admission or
// refusal.
#include "net/pending_socket.h"

#include "engine/game_ini_file.h"
#include "engine/log.h"
#include "engine/pak_file.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/geoip.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/participant_profile.h"
#include "net/peer_log_limit.h"
#include "net/peer_text.h"
#include "net/tcp_socket.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity_lists.h"

#include <algorithm>

namespace {

// A pak the joining game names fails when this host has the same archive with other contents;
// archives only one side has pass. Games that wrote their archive paths with "\" name the same
// files.
bool PakMismatch(const TPakEntry& theirs)
{
    // Stays false when no archive here has the same path, which is how archives only one side has
    // pass.
    bool mismatch = false;
    const std::string theirPath = NormalizePath(theirs.SourceURL);
    PakFileList().ForEach([&](const std::shared_ptr<TPakFile>& ours) {
        if (EqualsIgnoreCase(NormalizePath(ours->SourceURL), theirPath) && !EqualsIgnoreCase(ours->Hash, theirs.Hash))
            mismatch = true;
    });
    return mismatch;
}

// The usergroups the master keeps for a fingerprint. A peer that sends none gets none: an
// empty fingerprint would ask for this machine's own.
std::vector<std::string> UsergroupsOf(const std::string& fingerprint)
{
    if (fingerprint.empty()) return {};
    return TGameInfo::GetPlayerUsergroup(fingerprint);
}

void SendToClient(TNetworkClient& client, TPacket& packet)
{
    // Admit's direct packets (100, 6 and 18) all map to channel 0 and go out reliably, so the
    // newcomer reads them in the order they were sent.
    if (client._stream) client._stream->SendPacket(packet, 1, PacketChannel(packet.ID));
}

}  // namespace

void SendJoinRefusal(TAuxSocketStream& stream, int32_t code)
{
    // The payload is the code alone. ConnectToServer reads that byte first and stops there unless
    // it is JOIN_ACCEPTED.
    auto reply = TPacket::Create(PACKET_CONNECT);
    reply->Stream->WriteByte(static_cast<uint8_t>(code));
    stream.SendPacket(*reply, 1, PacketChannel(PACKET_CONNECT));
}

std::shared_ptr<TPendingSocket> TPendingSocket::Create(std::shared_ptr<TENetSocket> socket)
{
    auto pending = std::make_shared<TPendingSocket>();
    // The start of the wait that Update measures against TIMEOUT_DELAY.
    pending->ConnectTime = MilliSecs();
    pending->FromSocket(std::move(socket));
    return pending;
}

void TPendingSocket::FromSocket(std::shared_ptr<TENetSocket> socket)
{
    // Socket must be set first, because the stream is made from it.
    Socket = std::move(socket);
    Stream = TAuxSocketStream::CreateAux(Socket, 1);
}

std::string TPendingSocket::Address() const
{
    return DottedIP(ENet_SocketRemoteIP(Socket)) + ":" + std::to_string(ENet_SocketRemotePort(Socket));
}

// Reads at most one packet, the join request, and carries it through to a verdict. Call it no more
// after a result other than 0: on admission the client record shares this socket and stream, and
// another call would take the client's next packet for a join request and close the connection.
int TPendingSocket::Update()
{
    // Looked at before the timeout, so a request that has already arrived is still answered when
    // the pass comes late.
    if (ENet_SocketReadAvailPackets(Socket) > 0) {
        auto packet = Stream->RecievePacket();
        // Closes without a reply, for peers that do not speak the join protocol. The line is
        // logged first because Address reads the remote end from the socket.
        auto ignore = [&](const std::string& why) {
            LogAboutPeer(Address(), "Client " + Address() + " connection was ignored, " + why + ".", 2);
            Socket->Close();
            return -1;
        };
        if (!packet || packet->ID != PACKET_CONNECT) return ignore("its first packet was not a join request");
        TJoinRequest request;
        try {
            ReadJoinHeader(*packet->Stream, request);
        } catch (const TStreamReadException&) {
            return ignore("its join request was cut short");
        }
        if (request.ConnectType != CONNECT_TYPE_JOIN) return ignore("its join request was of an unknown type");
        _connectType = request.ConnectType;
        _version = request.Version;
        // Checked between header and body, so the body is only parsed for a matching version, and
        // a game of another version still learns why it was refused.
        if (_version != PROTOCOL_VERSION) {
            LogAboutPeer(Address(), "Client " + Address() + " connection was ignored, version was incorrect (client version:'" +
                                        std::to_string(_version) + "').");
            SendJoinRefusal(*Stream, JOIN_WRONG_VERSION);
            Socket->Close();
            return -1;
        }
        try {
            ReadJoinBody(*packet->Stream, request);
        } catch (const std::exception&) {
            return ignore("its join request does not hold what it announces");
        }
        return PerformConnect(request);
    }
    // Exactly 4000 ms still waits and 4001 gives up; a connection lost earlier ends the wait at
    // once.
    if (MilliSecs() - ConnectTime > TIMEOUT_DELAY || !ENet_SocketConnected(Socket)) {
        LogAboutPeer(Address(), "Client disconnected, failed to send connection packet before timeout (" + Address() + ").");
        Socket->Close();
        return -1;
    }
    return 0;
}

// Puts the record into ClientList first and then runs the checks, so a refusal has to close the
// client and not just the socket. The checks that need only local data come first: the usergroups
// are looked up only for a joiner whose archives, password and room have passed.
int TPendingSocket::PerformConnect(TJoinRequest& request)
{
    TNetwork& network = CurrentNetwork();
    LogAboutPeer(Address(), "New client connecting ...");
    const auto client = request.Record;
    network.ClientList.AddLast(client);
    client->_socket = Socket;
    client->_stream = Stream;
    client->_remoteIP = DottedIP(ENet_SocketRemoteIP(Socket));
    client->_geoIPResult = TGeoIP::LookupIP(client->_remoteIP);
    // Cleaned before the name is used for the log text below and for the join line that Admit
    // announces.
    client->_username = CleanPeerText(client->_username, TNetworkClient::MAX_NAME_LENGTH);
    client->GenerateUniqueID();
    const std::string who = "Client " + client->Describe();
    LogAboutPeer(Address(), who + " connected from " + Address() + ".");

    // Sends the code before closing, while the stream can still carry it. The reason in words goes
    // only to the host's log.
    auto refuse = [&](const std::string& why, int32_t code) {
        LogAboutPeer(Address(), who + " connection was ignored" + why);
        SendJoinRefusal(*Stream, code);
        client->Close();
        return -1;
    };
    if (std::any_of(request.Paks.begin(), request.Paks.end(), PakMismatch))
        return refuse(", pak file hashs did not match.", JOIN_FILES_REJECTED);
    // An empty configured password means an open game; otherwise the comparison ignores case.
    const std::string& password = NetworkConfig().Game_Password;
    if (!password.empty() && !EqualsIgnoreCase(request.Password, password))
        return refuse(", password was incorrect.", JOIN_WRONG_PASSWORD);
    // The newcomer is already in the list, hence > and not >=: with a limit of 8, the eighth
    // joiner counts 8 and passes, the ninth counts 9 and is refused.
    if (network.ClientList.Count() > static_cast<std::size_t>(TNetwork::MAXIMUM_CLIENTS))
        return refuse(" as maximum clients have already connected.", JOIN_SERVER_FULL);
    // Must be set before the ban and profile checks, which both read it. An empty fingerprint
    // gives an empty list, which passes the ban check.
    client->_usergroups = UsergroupsOf(client->_fingerprint);
    if (!client->_usergroups.empty() && ToLower(client->_usergroups.front()) == "banned")
        return refuse(" as master server indicates they are banned.", JOIN_BANNED);
    // A client without a profile skips this. The refusal shares its code with the archive
    // mismatch, so only the host's log tells the two apart.
    if (client->_profile && !client->_profile->ValidateForUsergroup(client->_usergroups))
        return refuse(" due to invalid profile settings.", JOIN_FILES_REJECTED);
    Admit(client);
    return 1;
}

// The newcomer hears, in order: its admission, the join line, who else is there, the map
// and its networked entities when one runs, and the game state.
void TPendingSocket::Admit(const std::shared_ptr<TNetworkClient>& client)
{
    TNetwork& network = CurrentNetwork();
    // Only now: a refused first joiner starts no game.
    if (network.ClientList.Count() == 1) network.BeginGame();

    const TGameINIFile& config = NetworkConfig();
    auto reply = TPacket::Create(PACKET_CONNECT);
    TStream& out = *reply->Stream;
    // ConnectToServer reads these fields in exactly this order: code, record, tick rate, UPS, map
    // start, session start. A change here needs the same change there.
    out.WriteByte(JOIN_ACCEPTED);
    client->Save(out);
    out.WriteInt(config.Game_TickRate);
    out.WriteInt(config.System_UPS);
    out.WriteInt(static_cast<int32_t>(network.MapStartTime));
    out.WriteInt(static_cast<int32_t>(network.SessionStartTime));
    SendToClient(*client, *reply);

    network.Announce(client->_username + " joined the game.");

    const auto others = network.ClientList.ToVector();
    auto list = TPacket::Create(PACKET_CLIENT_LIST);
    // The newcomer is in the list too, so the count leaves it out: with three clients it is 2,
    // matching the records that follow.
    list->Stream->WriteInt(static_cast<int32_t>(others.size() - 1));
    for (const auto& other : others)
        if (other != client) other->Save(*list->Stream, false);
    SendToClient(*client, *list);

    // Tells the clients already there; the newcomer is excepted, since its own record came with
    // the reply.
    auto arrival = TPacket::Create(PACKET_CLIENT_CONNECTED);
    client->Save(*arrival->Stream, false);
    arrival->Broadcast(-1, client.get(), 1, PacketChannel(PACKET_CLIENT_CONNECTED));

    // The entities belong to the map: while it is still to be loaded, the map change tells
    // everyone of its new ones.
    if (!network.CurrentMap.empty() && network.CurrentMap == network.LoadedMap) {
        network.ChangeMap(network.CurrentMap, "", "", "", "", client.get());
        for (const auto& entity : EntityList.ToVector())
            if (auto* networked = AsNetworkEntity(entity.get())) networked->CreateOnClients(client->_id);
    }

    // Sent even when no SaveGameState service is set; the payload is then empty.
    auto state = TPacket::Create(PACKET_SYNC_STATE);
    if (const auto& save = NetworkGameServices().SaveGameState) save(*state->Stream, 1, 1);
    SendToClient(*client, *state);
}
