#include "net/network_client.h"

#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "world/entity.h"

std::shared_ptr<TNetworkClient> TNetworkClient::Create()
{
    auto client = std::make_shared<TNetworkClient>();
    CurrentNetwork().ClientList.AddLast(client);
    return client;
}

std::shared_ptr<TNetworkClient> TNetworkClient::FindByID(int32_t id)
{
    std::shared_ptr<TNetworkClient> found;
    CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) {
        if (client->_id != id) return true;
        found = client;
        return false;
    });
    return found;
}

void TNetworkClient::FromSocket(std::shared_ptr<TENetSocket> socket)
{
    _socket = std::move(socket);
    _stream = TAuxSocketStream::CreateAux(_socket, 1);
}

int TNetworkClient::Update()
{
    if (!_socket) return 1;
    if (!ENet_SocketConnected(_socket)) return 0;
    _stream->Update(0);
    while (auto packet = _stream->PopPacket()) ProcessPacket(*packet);
    return 1;
}

void TNetworkClient::ProcessPacket(TPacket& packet)
{
    if (!HostAcceptsPacket(packet.ID, true)) {
        _stream->RefusePacket("a client may not send packet " + std::to_string(packet.ID));
        return;
    }
    _stream->RunPacketHandler(packet, [&] {
        if (packet.ID == PACKET_WORLD_EVENT) RecieveWorldEventPacket(packet);
    });
}

// Queued and relayed to the other clients only when the authority table lets this
// participant send it; an event for an entity that is not there is dropped quietly.
void TNetworkClient::RecieveWorldEventPacket(TPacket& packet)
{
    auto event = std::make_shared<TWorldEvent>();
    event->Recieve(packet);
    if (!event->Entity) return;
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

void TNetworkClient::Close()
{
    if (_socket) ENet_CloseSocket(_socket);
    _socket = nullptr;
    _stream = nullptr;
    CurrentNetwork().ClientList.Remove(this);
}

std::string TNetworkClient::Describe() const { return std::to_string(_id) + " (" + _username + ")"; }
