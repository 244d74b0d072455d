// Opening a session: hosting on the game port, or joining a server directly, through a hole
// punch the master server brokers, or not at all.
#include "engine/game_ini_file.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/hole_punch.h"
#include "net/nat_punch.h"
#include "net/network.h"
#include "net/pending_socket.h"
#include "net/pumping_wait.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"
#include "net/peer_log_limit.h"

#include <iostream>

int TNetwork::Listen()
{
    Close();
    StartPeerLogAnew();
    const TGameINIFile& config = NetworkConfig();
    ServerInfo = std::make_shared<TGameInfo>();
    ServerInfo->IP = "127.0.0.1";
    ServerInfo->Port = config.Game_Port;
    NatResult = TNATPunch::DetermineNATType(config.STUN_Hostname, config.STUN_Port, nullptr, config.Game_Port);
    Socket = ENet_CreateTCPSocket(0, 0);
    Stream = TAuxSocketStream::CreateAux(Socket, 1);
    ENet_BindSocket(Socket, config.Game_Port);
    if (!ENet_SocketListen(Socket)) {
        // A failed listen hosts nothing: no session stays open behind it.
        Close();
        return 0;
    }
    SetIsServer(1);
    const std::string hosting = "Hosting server on port " + std::to_string(config.Game_Port) + "...";
    Log(hosting);
    if (!LogIsOpen()) std::cout << hosting << std::endl;
    return 1;
}

int TNetwork::ConnectToServer(const std::shared_ptr<TGameInfo>& server)
{
    const int32_t address = ResolveIPv4(server->IP);
    Close();
    const TGameINIFile& config = NetworkConfig();
    Socket = ENet_CreateTCPSocket(config.Game_SendBuffer, config.Game_RecvBuffer);
    Stream = TAuxSocketStream::CreateAux(Socket, 1);
    SetIsServer(0);
    ServerInfo = server;
    Log("Connecting to server '" + server->Name + "' (" + server->IP + ":" + std::to_string(server->Port) + ")...");

    // The port whose mapping STUN learns is the one the game's connection then uses.
    int32_t localPort = 0;
    if (const auto probe = TUdpSocket::Bind()) {
        localPort = probe->LocalPort();
        probe->Close();
    }
    if (localPort == 0 || address == 0) return FailConnect();
    // A server on this machine is reached across no NAT: nothing to learn, nothing to wait for.
    NatResult = OnThisMachine(address) ? TNATResult::Create(NAT_UNKNOWN, DottedIP(address), localPort)
                                       : TNATPunch::DetermineNATType(config.STUN_Hostname, config.STUN_Port, nullptr, localPort);
    ENet_PreAllocSocket(Socket, localPort);

    if (!ConnectDirectlyOrThroughPunch(address, server->Port, localPort)) return FailConnect();
    const int result = TPendingSocket::ConnectToServer(Socket, Stream, server->Password);
    if (result != 0) Close();
    return result;
}

// A direct connection; else one through the hole the master brokers, and one more direct try.
int TNetwork::ConnectDirectlyOrThroughPunch(int32_t address, int32_t port, int32_t localPort)
{
    if (ENet_ConnectSocket(Socket, address, port, localPort, 1)) return 1;
    if (LastWaitCancelled()) return 0;
    const int32_t ownHost = ResolveIPv4(NatResult->ExternalHost);
    PendingPunch = nullptr;
    if (TGameInfo::RequestHolePunch(address, port, ownHost, NatResult->ExternalPort) == 1 && PendingPunch) {
        const auto punch = PendingPunch;
        const auto waited = WaitWithPumping([&] { return punch->IsOpen() == 1; }, PUNCH_WAIT, true);
        punch->Dispose();
        PendingPunch = nullptr;
        if (waited == TWaitResult::Cancelled) return 0;
        if (waited == TWaitResult::Done && ENet_ConnectSocket(Socket, punch->IP, punch->Port, localPort, 1)) return 1;
        if (LastWaitCancelled()) return 0;
    }
    return ENet_ConnectSocket(Socket, address, port, localPort, 1);
}

int TNetwork::FailConnect()
{
    Log("Failed to connect.");
    Close();
    return CONNECT_FAILED;
}
