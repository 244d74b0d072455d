#pragma once
// Simulated machines of one game session inside one process: a host and clients joined over
// loopback ENet, each with its own TNetwork that is made current while the machine acts. The
// join handshake is left out: each client is admitted with id 0, 1, 2 ... in joining order.
#include "engine/core/engine_services.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/network.h"
#include "net/network_client.h"

#include "net/udp_socket.h"
#include "support/deadlines.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

constexpr int32_t LOOPBACK_ADDRESS = 0x7F000001;

// A UDP port that nothing on this machine holds right now.
inline int FreeUdpPort()
{
    const auto probe = TUdpSocket::Bind();
    if (!probe) throw std::runtime_error("no free UDP port");
    return probe->LocalPort();
}

// Polls until the condition holds, servicing every ENet socket; false after timeoutMs of
// real time (ENet keeps its own clock).
inline bool PumpUntil(const std::function<bool()>& condition, const std::function<void()>& step = ENet_UpdateSockets,
                      int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The game of that name as the master lists it, once it is there (null after timeoutMs). A
// server registers once its map has loaded, which a loaded machine may take long over; each
// look is a request to the master, so they come a tenth of a second apart. Between them our
// master connection is polled as the game's main loop does: one that went quiet while a test
// waited a minute for a server's start gives itself up at its next look, and is connected
// again.
inline std::shared_ptr<TGameInfo> ListedGameNamed(const std::string& name, int timeoutMs = PROGRAM_START_DEADLINE_MS)
{
    std::shared_ptr<TGameInfo> found;
    PumpUntil([&] {
        for (const auto& game : TGameInfo::GetGames({}))
            if (game->Name == name) found = game;
        return found != nullptr;
    }, [] {
        TGameInfo::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }, timeoutMs);
    return found;
}

// Makes a session current for its lifetime.
class TSessionScope {
public:
    explicit TSessionScope(const std::shared_ptr<TNetwork>& session) : previous_(CurrentNetwork().shared_from_this())
    {
        SetCurrentNetwork(session);
    }
    ~TSessionScope() { SetCurrentNetwork(std::static_pointer_cast<TNetwork>(previous_)); }
    TSessionScope(const TSessionScope&) = delete;
    TSessionScope& operator=(const TSessionScope&) = delete;

private:
    std::shared_ptr<TObject> previous_;
};

struct TMachine {
    std::string Name;
    std::shared_ptr<TNetwork> Session = std::make_shared<TNetwork>();

    template <class F>
    decltype(auto) Act(F&& f)
    {
        TSessionScope scope(Session);
        return f();
    }
    void Update()
    {
        Act([] { CurrentNetwork().Update(); });
    }
};

// Ends every machine's session, the host's last, and waits until their sockets are gone
// (disposing any a vanished peer leaves waiting).
inline void CloseMachines(TMachine& host, std::vector<std::unique_ptr<TMachine>>& clients)
{
    for (auto& client : clients) client->Act([] { CurrentNetwork().Close(); });
    host.Act([] { CurrentNetwork().Close(); });
    PumpUntil([] { return TENetSocket::Sockets().IsEmpty(); });
    for (const auto& socket : TENetSocket::Sockets().ToVector()) socket->Dispose();
}

class TLoopbackSession {
public:
    TMachine Host{"host"};
    std::vector<std::unique_ptr<TMachine>> Clients;
    int Port = 0;

    explicit TLoopbackSession(int clientCount) : previousPump_(EngineServices().Network.PumpSockets)
    {
        EngineServices().Network.PumpSockets = ENet_UpdateSockets;
        Port = FreeUdpPort();
        Host.Act([&] {
            TNetwork& network = CurrentNetwork();
            network.SetIsServer(1);
            network.Socket = ENet_CreateTCPSocket(0, 0);
            ENet_BindSocket(network.Socket, Port);
            if (!ENet_SocketListen(network.Socket)) throw std::runtime_error("the host cannot listen");
            network.Stream = TAuxSocketStream::CreateAux(network.Socket, 1);
        });
        for (int id = 0; id < clientCount; ++id) Join(id);
    }

    ~TLoopbackSession()
    {
        CloseMachines(Host, Clients);
        EngineServices().Network.PumpSockets = previousPump_;
    }

    TMachine& Client(int id) { return *Clients.at(static_cast<std::size_t>(id)); }
    // Every machine's network update, the host first.
    void UpdateAll()
    {
        Host.Update();
        for (auto& client : Clients) client->Update();
    }
    // The name of the machine whose session this is.
    std::string NameOf(const TNetwork* session) const
    {
        if (session == Host.Session.get()) return Host.Name;
        for (const auto& client : Clients)
            if (session == client->Session.get()) return client->Name;
        return "?";
    }

private:
    void Join(int id)
    {
        auto machine = std::make_unique<TMachine>();
        machine->Name = "client " + std::to_string(id);
        machine->Act([&] {
            TNetwork& network = CurrentNetwork();
            network.SetIsServer(0);
            network.Socket = ENet_CreateTCPSocket(14400, 57600);
            if (!ENet_ConnectSocket(network.Socket, LOOPBACK_ADDRESS, Port, 0, 1))
                throw std::runtime_error("a client cannot connect");
            network.Stream = TAuxSocketStream::CreateAux(network.Socket, 1);
            network.LocalClient = TNetworkClient::Create();
            network.LocalClient->_id = id;
            network.LocalClient->_isSelf = 1;
        });
        Host.Act([&] {
            TNetwork& network = CurrentNetwork();
            std::shared_ptr<TENetSocket> peer;
            PumpUntil([&] { return (peer = ENet_SocketAccept(network.Socket)) != nullptr; });
            if (!peer) throw std::runtime_error("the host did not see the client connect");
            auto client = TNetworkClient::Create();
            client->FromSocket(peer);
            client->_id = id;
            client->_username = machine->Name;
        });
        Clients.push_back(std::move(machine));
    }

    std::function<void()> previousPump_;
};
