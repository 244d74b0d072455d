// The joining side of the handshake: the request, the wait for the host's answer and what an
// admission brings along (the host's rates and clock).
#include "engine/game_ini_file.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/participant_profile.h"
#include "net/pending_socket.h"
#include "net/pumping_wait.h"
#include "platform/clock.h"

#include <algorithm>

namespace {

// The rates the host hands out, held to what the loop can run.
int32_t HostRate(int32_t value) { return std::clamp(value, 1, 1000); }

// The host's record of the local participant replaces what this side knew, all but the
// profile: the player's own profile is never taken from a host.
void TakeHostsRecord(TNetworkClient& local, TStream& in)
{
    TNetworkClient echo;
    echo.Load(in);
    local._id = echo._id;
    local._username = echo._username;
    local._remoteIP = echo._remoteIP;
    local._geoIPResult = echo._geoIPResult;
    local._usergroups = echo._usergroups;
    local._fingerprint = echo._fingerprint;
    local._score = echo._score;
}

}  // namespace

int TPendingSocket::ConnectToServer(const std::shared_ptr<TENetSocket>& socket,
                                    const std::shared_ptr<TAuxSocketStream>& stream, const std::string& password)
{
    TNetwork& network = CurrentNetwork();
    TGameINIFile& config = NetworkConfig();
    network.ClientList.Clear();
    auto local = TNetworkClient::Create();
    local->_id = 0;
    local->_username = config.Profile_Username;
    local->_isSelf = 1;
    const auto& ownProfile = ParticipantProfileServices().Local;
    local->_profile = ownProfile ? ownProfile() : nullptr;
    network.LocalClient = local;

    auto request = TPacket::Create(PACKET_CONNECT);
    WriteJoinRequest(*request->Stream, *local, password, LoadedPaks());
    stream->SendPacket(*request, 1, PacketChannel(PACKET_CONNECT));

    // Channels are ordered each on its own: on a lossy network the host's first snapshot or world
    // event may overtake the reply. They stay queued for the session, in the order they came.
    std::shared_ptr<TPacket> reply;
    const int64_t deadline = MilliSecs() + REPLY_TIMEOUT;
    while (!reply) {
        const auto waited = WaitWithPumping(
            [&] { return ENet_SocketReadAvailPackets(socket) > 0 || !ENet_SocketConnected(socket); },
            static_cast<int>(std::max<int64_t>(deadline - MilliSecs(), 0)), true);
        if (waited != TWaitResult::Done || ENet_SocketReadAvailPackets(socket) == 0) return JOIN_NO_REPLY;
        auto packet = stream->RecievePacket();
        if (!packet) continue;
        if (packet->ID == PACKET_CONNECT) reply = std::move(packet);
        else stream->_recieveListInternal.push_back(std::move(packet));
    }
    try {
        TStream& in = *reply->Stream;
        const int32_t code = in.ReadByte();
        if (code != JOIN_ACCEPTED) {
            Log("Failed to connect, error code " + std::to_string(code) + " was returned.");
            ENet_CloseSocket(socket);
            return code;
        }
        TakeHostsRecord(*local, in);
        const int32_t tickRate = in.ReadInt();
        const int32_t ups = in.ReadInt();
        const int32_t mapStartTime = in.ReadInt();
        const int32_t sessionStartTime = in.ReadInt();
        if (local->_profile) local->_profile->ValidateForUsergroup(local->_usergroups);
        config.Game_TickRate = HostRate(tickRate);
        config.System_UPS = HostRate(ups);
        network.ServerClockOffset = 0;
        network.MapStartTime = mapStartTime;
        network.SessionStartTime = sessionStartTime;
        network.JoinedMapStartOnHost = mapStartTime;
        network.JoinedMapLoaded = false;
    } catch (const std::exception&) {
        Log("Failed to connect, the server's reply was not understood.", 1);
        ENet_CloseSocket(socket);
        return JOIN_NO_REPLY;
    }
    Log("Syncronzied clock offset to " + std::to_string(network.ServerClockOffset));
    Log("Successfully connected, id is " + std::to_string(local->_id) + ".");
    return JOIN_ACCEPTED;
}
