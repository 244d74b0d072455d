// What a client does with each packet from the host. The authority table decides first which
// packets the host sends at all; every read is bounded by the packet's own bytes.
#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/participant_profile.h"
#include "net/peer_text.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "world/camera.h"
#include "world/entity_lists.h"

#include <vector>

namespace {

// A count of records that each take at least minimumBytes, checked against what is left.
int32_t ReadCount(TStream& in, int64_t minimumBytes)
{
    // Dividing the bytes left avoids multiplying an unchecked count. With 20 bytes left and
    // records of at least 8, 20 / 8 gives 2, so a count of 3 throws before a loop or an allocation
    // relies on it.
    const int32_t count = in.ReadInt();
    if (count < 0 || count > (in.Size() - in.Pos()) / minimumBytes) throw TMalformedPacket("its count does not fit");
    return count;
}

// The record joins ClientList only after Load returns, so one that throws while being read is
// never listed.
std::shared_ptr<TNetworkClient> LoadClientRecord(TStream& in)
{
    auto client = std::make_shared<TNetworkClient>();
    client->Load(in);
    CurrentNetwork().ClientList.AddLast(client);
    return client;
}

}  // namespace

void TNetwork::ProcessPacket(TPacket& packet)
{
    // Refused by id alone, before a byte of the payload is read or a handler runs.
    if (!ClientAcceptsPacket(packet.ID)) {
        Stream->RefusePacket("the host may not send packet " + std::to_string(packet.ID));
        return;
    }
    // The handler runs on this copy, so the call does not depend on the member staying the same
    // while a case such as a kick or a map change ends the session.
    const auto stream = Stream;
    // The whole switch runs inside RunPacketHandler, so a TMalformedPacket thrown by a read leaves
    // through it; a case should finish its reads before it changes state.
    stream->RunPacketHandler(packet, [&] {
        TStream& in = *packet.Stream;
        const auto& game = NetworkGameServices();
        switch (packet.ID) {
        case PACKET_PONG: RecievePong(packet); break;
        case PACKET_CLIENT_PING: {
            const int32_t id = in.ReadInt();
            const int32_t ping = in.ReadInt();
            // The host passes on one figure per participant, so it stands for both the current and
            // the average ping. An id without a record is ignored.
            if (auto client = TNetworkClient::FindByID(id)) client->_ping = client->_pingAverage = static_cast<float>(ping);
            break;
        }
        case PACKET_CLIENT_CONNECTED: {
            const auto client = LoadClientRecord(in);
            Log("Notified of client " + client->Describe() + " connection.");
            break;
        }
        case PACKET_CLIENT_DISCONNECTED: {
            const int32_t id = in.ReadInt();
            // The loop walks the vector from ToVector, so ClientList may change during Close, and
            // it goes on after a match, closing each record with that id.
            for (const auto& client : ClientList.ToVector()) {
                if (client->_id != id) continue;
                client->Close();
                Log("Notified of client " + client->Describe() + " disconnection.");
            }
            break;
        }
        case PACKET_CLIENT_LIST: {
            // A record takes 8 bytes at the least.
            const int32_t count = ReadCount(in, 8);
            Log("Recieved client list contained " + std::to_string(count) + " clients.");
            for (int32_t i = 0; i < count; ++i) Log("- Loaded client " + LoadClientRecord(in)->Describe() + ".");
            break;
        }
        case PACKET_CHAT: {
            const int32_t to = in.ReadInt();
            const int32_t from = in.ReadInt();
            const std::string text = ReadWireText(in, TLengthWidth::Int);
            const int32_t action = in.ReadByte();
            if (game.ShowChat) game.ShowChat(text, to, from, action);
            break;
        }
        case PACKET_VOTE_CALL:
        case PACKET_VOTE_YES:
        case PACKET_VOTE_NO:
        case PACKET_VOTE_FINISHED: RecieveVotePacket(packet); break;
        case PACKET_NAME_CHANGED: {
            const int32_t id = in.ReadInt();
            const std::string name = ReadWireText(in, TLengthWidth::Int);
            if (auto client = TNetworkClient::FindByID(id)) client->_username = name;
            break;
        }
        case PACKET_MAP_CHANGED: {
            const std::string name = ReadWireText(in, TLengthWidth::Int);
            const int32_t score = in.ReadInt();
            const std::string hash = ReadWireText(in, TLengthWidth::Byte);
            const std::string location = ReadWireText(in, TLengthWidth::Short);
            const std::string version = ReadWireText(in, TLengthWidth::Short);
            const std::string description = ReadWireText(in, TLengthWidth::Short);
            // All six fields are read by now, so a packet cut short changes neither the score nor
            // the map.
            if (game.SetScore) game.SetScore(score);
            // On a client ChangeMap checks the file and its hash first, and leaves the session
            // instead of loading when either does not match.
            ChangeMap(name, hash, location, version, description, nullptr);
            break;
        }
        case PACKET_PLAYER_SPAWN: RecievePlayerSpawn(packet); break;
        case PACKET_CREATE_OBJECT:
            if (!game.CreateObject) break;
            // A null entity means nothing was created, and then nothing is delivered to
            // AwaitingCreation.
            if (const auto entity = game.CreateObject(in)) AwaitingCreation.Deliver(entity);
            break;
        case PACKET_WORLD_STATE: RecieveWorldSnapshotFromHost(packet); break;
        case PACKET_WORLD_EVENT: RecieveWorldEventFromHost(packet); break;
        case PACKET_SYNC_STATE:
            if (game.LoadGameState) game.LoadGameState(in, 1);
            // ChangeMap reads this flag: a map announced before it is set is the one that was
            // running at the join, and one announced later is new, so the joined map's start time
            // no longer applies.
            SyncStateReceived = 1;
            break;
        case PACKET_SET_FLAG: {
            const std::string name = ReadWireText(in, TLengthWidth::Int);
            const std::string value = ReadWireText(in, TLengthWidth::Int);
            if (GameEngine) GameEngine->SetFlag(name, value);
            break;
        }
        case PACKET_RANK_CHANGE: {
            const int32_t id = in.ReadInt();
            const int32_t rank = in.ReadInt();
            auto client = TNetworkClient::FindByID(id);
            if (client && client->_profile) client->_profile->SetParticipantRank(rank);
            break;
        }
        case PACKET_DYNAMIC_PATH_LIST: {
            // Even an empty name takes its one length byte, hence the minimum of 1: with 5 bytes
            // left, a count of 6 is refused.
            const int32_t count = ReadCount(in, 1);
            std::vector<std::string> names;
            for (int32_t i = 0; i < count; ++i) names.push_back(ReadWireText(in, TLengthWidth::Byte));
            // The list is handed over only when every name has been read, so a malformed packet
            // leaves the earlier list in place.
            if (game.SetDynamicPaths) game.SetDynamicPaths(names);
            break;
        }
        case PACKET_PLAYER_DESPAWN:
            if (auto client = TNetworkClient::FindByID(in.ReadInt())) client->DespawnPlayer();
            break;
        case PACKET_KICK: {
            const std::string reason = ReadWireText(in, TLengthWidth::Int);
            // The code 0 goes with the host's own reason; ChangeMap uses 3 for a missing map and 4
            // for a wrong hash.
            LeaveWithError(0, reason);
            break;
        }
        default: break;  // votes wait for their own code
        }
    });
}

// The avatar with that unique id: its participant has spawned on this map (the dead team's
// restart counts those), the local participant's own takes the camera; the in-game state hears
// of every spawn.
void TNetwork::RecievePlayerSpawn(TPacket& packet)
{
    TStream& in = *packet.Stream;
    const int32_t uid = in.ReadInt();
    const int32_t spawnerID = in.ReadByte();
    std::shared_ptr<TEntity> avatar;
    // Returning true goes on to the next entity and false stops the search. Only a networked
    // entity is accepted, which is what lets the owner lookup below use AsNetworkEntity without a
    // null check.
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (entity->UniqueID != uid || !AsNetworkEntity(entity.get())) return true;
        avatar = entity;
        return false;
    });
    // Without a matching entity on this machine the spawn is dropped, and neither the flags nor
    // the camera change.
    if (!avatar) return;
    const auto& game = NetworkGameServices();
    const auto owner = TNetworkClient::FindByID(AsNetworkEntity(avatar.get())->OwnerClientID());
    // Without an IsAvatar service this is false, so the owner is not marked as spawned and the
    // camera stays where it is, though OnPlayerSpawned below is still called.
    const bool participantsAvatar = owner && game.IsAvatar && game.IsAvatar(*avatar);
    if (participantsAvatar) owner->_hasSpawned = 1;
    // LocalClient is compared only once owner is known to be set, so two null pointers cannot
    // match and LocalClient can be used inside.
    if (participantsAvatar && owner == LocalClient) {
        LocalPlayer = avatar;
        LocalClient->_player = avatar;
        SetCameraTarget(avatar);
    }
    const auto spawner = TNetworkClient::FindByID(spawnerID);
    // The spawner may be null when its id matches no client, so the service must accept that; the
    // owner is passed by reference and must exist.
    if (owner && game.OnPlayerSpawned) game.OnPlayerSpawned(*owner, spawner.get());
}
