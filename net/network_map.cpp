// The map a session runs: the host announces it (packet 9 with the dynamic path list) and a
// client loads it after checking that it has the same file; games begin and finish.
#include "engine/digest.h"
#include "engine/game_ini_file.h"
#include "engine/log.h"
#include "engine/pak_file.h"
#include "engine/pak_file_api.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/peer_text.h"
#include "net/start_map_file.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "world/entity_lists.h"
#include "world/map_functions.h"

namespace {

std::string MapPath(const std::string& name)
{
    return name.find("pak::") != std::string::npos ? name : "pak::Bin\\Maps\\" + name + ".map";
}

// The file a map name stands for on this machine. The host plays a start map given as a file
// on disk under that file's name. A client takes the file it was started on itself only when
// it is the host's file (the same hash): a map of the game's data of the same name stays
// what any other host's name means.
std::string LocalMapPath(const std::string& name, bool host, const std::string& hostHash)
{
    const std::string file = StartMapFileNamed(name);
    if (!file.empty() && (host || (!hostHash.empty() && hostHash == FileMD5(file, TNetwork::MAP_HASH_BLOCK_SIZE)))) return file;
    return MapPath(name);
}

std::shared_ptr<TPakFile> ArchiveHolding(const std::string& path)
{
    std::shared_ptr<TPakFile> holder;
    PakFileList().ForEach([&](const std::shared_ptr<TPakFile>& pak) {
        if (!pak->ContainsFile(path)) return true;
        holder = pak;
        return false;
    });
    return holder;
}

// Until the in-game state loads maps, the world's own loader does.
void LoadWithWorldLoader(const std::string& path)
{
    auto map = CreateMap();
    LoadMap(*map, path);
    SetCurrentMap(map);
    TNetwork& network = CurrentNetwork();
    network.SpawnDelay = map->IntroDelay;
    network.SpawnTimeslot = map->SpawnTime;
}

void AnnounceEveryNetworkedEntity(int32_t clientID)
{
    for (const auto& entity : EntityList.ToVector())
        if (auto* networked = AsNetworkEntity(entity.get())) networked->CreateOnClients(clientID);
}

}  // namespace

void TNetwork::ChangeMap(const std::string& name, const std::string& hash, const std::string& downloadLocation,
                         const std::string& version, const std::string& description, TNetworkClient* client)
{
    const bool host = IsServer() == 1;
    // A client's map starts when the host's word comes, not when its own load (and its loading
    // screen's fades) ends: the host's starts as it has loaded, which takes a server little. The
    // map's timeslot then runs out about when it does on the host.
    const int64_t announced = MilliSecs();
    const std::string path = LocalMapPath(name, host, hash);
    Log("Changing map to " + name + "...");
    const auto& game = NetworkGameServices();
    if (host) {
        const std::string localHash = FileMD5(path, MAP_HASH_BLOCK_SIZE);
        std::string location = downloadLocation, modVersion = version, modDescription = description;
        if (const auto mod = ArchiveHolding(path)) {
            location = mod->DownloadLocation;
            modVersion = mod->PakVersion;
            modDescription = mod->Description;
        }
        auto packet = TPacket::Create(PACKET_MAP_CHANGED);
        TStream& out = *packet->Stream;
        WriteWireText(out, name, TLengthWidth::Int);
        out.WriteInt(game.Score ? game.Score() : 0);
        WriteWireText(out, localHash, TLengthWidth::Byte);
        WriteWireText(out, location, TLengthWidth::Short);
        WriteWireText(out, modVersion, TLengthWidth::Short);
        WriteWireText(out, modDescription, TLengthWidth::Short);
        if (client) {
            if (client->_stream) client->_stream->SendPacket(*packet, 1, PacketChannel(PACKET_MAP_CHANGED));
            SendDynamicPathList(client);
            return;
        }
        // The avatars go with the map left: their disposal events are of that map, and reach
        // the clients before the change like any other (TAuxSocketStream::BeginMapChange).
        for (const auto& each : ClientList.ToVector()) each->DespawnPlayer();
        for (const auto& each : ClientList.ToVector())
            if (each->_stream) each->_stream->BeginMapChange();
        packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_MAP_CHANGED));
        for (const auto& each : ClientList.ToVector()) {
            each->_snapshotCount = 0;
            each->_leavingMap = 1;
            if (!each->_stream) continue;
            each->_stream->Update(1);
            ENet_FlushSocket(each->_socket);
        }
    } else {
        // The host names a map; it becomes a path only inside the game's folders, or as the
        // file this game was started on.
        const bool ownFile = path != MapPath(name);
        if (!ownFile && (!IsConfinedPath(path) || !FileExists(path))) {
            Log("Disconnected, could not find map '" + name + "'.");
            LeaveWithError(3, name, downloadLocation, version, description);
            return;
        }
        if (hash.empty() || hash != FileMD5(path, MAP_HASH_BLOCK_SIZE)) {
            Log("Disconnected, wrong file hash for map '" + name + "'.");
            LeaveWithError(4, name, downloadLocation, version, description);
            return;
        }
    }

    if (game.LoadMap) game.LoadMap(path);
    else LoadWithWorldLoader(path);
    if (host) {
        SendDynamicPathList(nullptr);
        AnnounceEveryNetworkedEntity(-1);
    } else if (Stream) {
        // The host takes the client's world events after this request as the next map's: the
        // request goes once the host has acknowledged those sent before, and events sent
        // after wait until it has acknowledged the request.
        Stream->BeginMapChange();
        auto request = TPacket::Create(PACKET_PLAYER_SPAWN_REQUEST);
        Stream->SendPacket(*request, 1, PacketChannel(PACKET_PLAYER_SPAWN_REQUEST));
    }
    ForgetSnapshotsAndEvents();
    CurrentMap = LoadedMap = name;
    MapStartTime = host ? MilliSecs() : announced;
    if (!host) {
        // The map the client joined while it ran comes before the join's game state, on the
        // same ordered channel; one announced after it is new (also a fresh game's first map,
        // whose start the join reply cannot know yet).
        if (SyncStateReceived == 1) JoinedMapStartOnHost.reset();
        JoinedMapLoaded = true;
        TakeJoinedMapStart();
    }
    Log("Map successfully changed.");
}

void TNetwork::SendDynamicPathList(TNetworkClient* client)
{
    const auto& paths = NetworkGameServices().DynamicPaths;
    const std::vector<std::string> names = paths ? paths() : std::vector<std::string>();
    auto packet = TPacket::Create(PACKET_DYNAMIC_PATH_LIST);
    packet->Stream->WriteInt(static_cast<int32_t>(names.size()));
    for (const auto& name : names) WriteWireText(*packet->Stream, name, TLengthWidth::Byte);
    if (client) {
        if (client->_stream) client->_stream->SendPacket(*packet, 1, PacketChannel(PACKET_DYNAMIC_PATH_LIST));
        return;
    }
    packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_DYNAMIC_PATH_LIST));
}

void TNetwork::BeginGame()
{
    Log("Begining new game ...");
    if (const auto& begin = NetworkGameServices().BeginGame) begin();
    CurrentMap = SessionMapName(NetworkConfig().Game_StartMap);
    SetGameRunning(1);
}

void TNetwork::FinishGame()
{
    Log("Finishing game ...");
    SetGameRunning(0);
}
