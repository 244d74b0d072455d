#include "net/master/master_server.h"

#include "engine/log.h"

#include <poll.h>

namespace {

// Steps one connection may take in a pass before the others get their turn.
constexpr int STEPS_PER_PASS = 64;
// Connections accepted in one pass, so a flood of new ones cannot starve the old.
constexpr int ACCEPTS_PER_PASS = 128;

}  // namespace

TMasterServer::TMasterServer(TMasterServerConfig settings, std::shared_ptr<TMasterDatabase> database)
    : MasterServerSettings(std::move(settings)), Database(std::move(database)),
      handler_(std::make_shared<TMasterSideHandler>(*this))
{
}

bool TMasterServer::Listen()
{
    listener_ = TTcpSocket::Listen(MasterServerSettings.Address, MasterServerSettings.Port);
    return listener_ != nullptr;
}

int TMasterServer::ListeningPort() const
{
    return listener_ ? listener_->LocalPort() : 0;
}

std::shared_ptr<TMasterConnection> TMasterServer::AddConnection(std::shared_ptr<TTcpSocket> socket)
{
    auto connection = TMasterConnection::Create(std::move(socket), handler_);
    MasterServerConnections.push_back(connection);
    Log("Accepted connection from " + connection->RemoteAddress() + ".", 3);
    return connection;
}

void TMasterServer::AcceptPending()
{
    if (!listener_) return;
    for (int i = 0; i < ACCEPTS_PER_PASS; ++i) {
        auto socket = listener_->Accept();
        if (!socket) break;
        AddConnection(std::move(socket));
    }
}

bool TMasterServer::PollConnection(TMasterConnection& connection)
{
    // A peer whose messages make a handler fail loses its connection, not the master.
    try {
        for (int step = 0; step < STEPS_PER_PASS; ++step) {
            if (!connection.Poll(0)) return false;
            if (!connection.IsAlive()) return false;
        }
        return true;
    } catch (const std::exception& error) {
        Log("Dropping connection " + connection.RemoteAddress() + " after an error: " + error.what(), 1);
        connection.Dispose();
        return false;
    }
}

void TMasterServer::WaitForActivity(int waitMs)
{
    std::vector<pollfd> waits;
    waits.reserve(MasterServerConnections.size() + 1);
    if (listener_) waits.push_back({listener_->Handle(), POLLIN, 0});
    for (const auto& connection : MasterServerConnections) {
        if (!connection->Socket) continue;
        short events = POLLIN;
        if (connection->SocketStream && connection->SocketStream->HasPendingOutput()) events |= POLLOUT;
        waits.push_back({connection->Socket->Handle(), events, 0});
    }
    poll(waits.data(), waits.size(), waitMs);
}

void TMasterServer::Step(int waitMs)
{
    // Bytes already taken into a connection's buffer do not wake poll(): do not wait then.
    WaitForActivity(busy_ ? 0 : waitMs);
    AcceptPending();
    busy_ = false;
    // Handlers may add to or read the list while it is walked; walk a copy.
    const auto connections = MasterServerConnections;
    for (const auto& connection : connections) {
        if (PollConnection(*connection)) busy_ = true;
    }
    std::erase_if(MasterServerConnections, [](const std::shared_ptr<TMasterConnection>& connection) {
        if (connection->IsAlive()) return false;
        Log("Connection " + connection->RemoteAddress() + " closed.", 3);
        connection->Dispose();
        return true;
    });
}
