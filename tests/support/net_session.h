#pragma once
// A hosting machine that listens in this process and machines that join it through the real
// connect and handshake. While one machine waits (a join, a master request), every step of its
// wait also runs one update of each other machine, as their own processes would run their
// loops meanwhile. STUN is switched off (an empty STUN host answers at once). Every machine
// has the game's data archive, so the start map is there and hashes alike everywhere.
#include "engine/game_ini_file.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/join_request.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "support/net_machines.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

#include <filesystem>

#include <memory>
#include <set>
#include <string>
#include <vector>

class TSessionHarness {
public:
    TMachine Host{"host"};
    std::vector<std::unique_ptr<TMachine>> Clients;
    int Port = 0;

    TSessionHarness() : savedConfig_(NetworkConfig()), previousPump_(EngineServices().Network.PumpSockets)
    {
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterGraphicsClasses();
        RegisterWorldClasses();
        RegisterWorldObjectClasses();
        InstallPakStreamFactory();
        gameData_ = LoadPakFile(GameDataArchive(), "", 0);
        TGameINIFile& config = NetworkConfig();
        config.STUN_Hostname = "";
        Port = FreeUdpPort();
        config.Game_Port = Port;
        EngineServices().Network.PumpSockets = [this] {
            ENet_UpdateSockets();
            StepOthers();
        };
    }

    ~TSessionHarness()
    {
        CloseMachines(Host, Clients);
        EngineServices().Network.PumpSockets = previousPump_;
        NetworkConfig() = savedConfig_;
        gameData_->Dispose();
    }

    // The archive the build packs beside the game.
    static std::string GameDataArchive()
    {
        return (std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "data" / "game.dat").string();
    }

    // Hosts on Port; false when the port could not be opened.
    bool Listen()
    {
        return Host.Act([] { return CurrentNetwork().Listen() == 1; });
    }

    // One update of every machine but the ones whose update (or join) is waiting.
    void StepOthers()
    {
        const bool waiting = busy_.insert(&CurrentNetwork()).second;
        auto step = [&](TMachine& machine) {
            if (busy_.count(machine.Session.get())) return;
            busy_.insert(machine.Session.get());
            machine.Update();
            busy_.erase(machine.Session.get());
        };
        step(Host);
        for (auto& client : Clients) step(*client);
        if (waiting) busy_.erase(&CurrentNetwork());
    }

    // A new machine joins as name with the password; its result code goes to result.
    TMachine& Join(const std::string& name, const std::string& password, int& result)
    {
        auto machine = std::make_unique<TMachine>();
        machine->Name = name;
        result = Connect(*machine, password);
        Clients.push_back(std::move(machine));
        return *Clients.back();
    }
    // A machine of the harness whose session ended joins again, as the same program would;
    // its result code.
    int JoinAgain(TMachine& machine, const std::string& password) { return Connect(machine, password); }

    // Every machine's socket and session update, the host first.
    void Step()
    {
        ENet_UpdateSockets();
        StepOthers();
    }

    bool StepUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return PumpUntil(condition, [this] { Step(); }, timeoutMs);
    }

private:
    int Connect(TMachine& machine, const std::string& password)
    {
        NetworkConfig().Profile_Username = machine.Name;
        auto server = std::make_shared<TGameInfo>();
        server->Name = "harness";
        server->IP = "127.0.0.1";
        server->Port = Port;
        server->Password = password;
        return machine.Act([&] { return CurrentNetwork().ConnectToServer(server); });
    }

    std::shared_ptr<TPakFile> gameData_;
    TGameINIFile savedConfig_;
    std::function<void()> previousPump_;
    std::set<const TNetwork*> busy_;
};

// A connection that speaks raw frames to the host: it sends what a test builds and keeps
// every packet that comes back, in order.
class TRawPeer {
public:
    TMachine Machine{"raw peer"};
    std::vector<std::shared_ptr<TPacket>> Received;

    explicit TRawPeer(int port)
    {
        Machine.Act([&] {
            TNetwork& network = CurrentNetwork();
            network.Socket = ENet_CreateTCPSocket(14400, 57600);
            connected_ = ENet_ConnectSocket(network.Socket, LOOPBACK_ADDRESS, port, 0, 1) == 1;
            network.Stream = TAuxSocketStream::CreateAux(network.Socket, 1);
        });
    }
    ~TRawPeer()
    {
        Machine.Act([] { CurrentNetwork().Close(); });
    }

    bool Connected() const { return connected_; }
    bool StillConnected()
    {
        return Machine.Act([] { return ENet_SocketConnected(CurrentNetwork().Socket) == 1; });
    }
    void Send(int id, const std::vector<uint8_t>& payload)
    {
        Machine.Act([&] {
            auto packet = TPacket::Create(id);
            packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
            CurrentNetwork().Stream->SendPacket(*packet, 1, PacketChannel(id));
        });
    }
    // Takes what has arrived.
    void Collect()
    {
        Machine.Act([&] {
            auto& stream = *CurrentNetwork().Stream;
            stream.Update(1);
            while (auto packet = stream.PopPacket()) Received.push_back(packet);
        });
    }
    std::vector<int> ReceivedIDs() const
    {
        std::vector<int> ids;
        for (const auto& packet : Received) ids.push_back(packet->ID);
        return ids;
    }

private:
    bool connected_ = false;
};

// A join request's bytes for a record with that name and fingerprint.
inline std::vector<uint8_t> JoinRequestBytes(const std::string& name, const std::string& fingerprint,
                                             const std::string& password, const std::vector<TPakEntry>& paks,
                                             int32_t version = PROTOCOL_VERSION)
{
    TNetworkClient record;
    record._username = name;
    record._fingerprint = fingerprint;
    TBankStream out(std::make_shared<TBank>());
    WriteJoinRequest(out, record, password, paks);
    auto bytes = out.Bank()->Bytes;
    for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i));
    return bytes;
}
