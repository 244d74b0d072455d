/*
 * Carries single entity changes between machines. A local event is created, given its payload
 * through Stream, then queued and sent in one call; a received packet is decoded into an event
 * that is queued, or held until its entity exists. BuildPacket and Recieve must keep the same
 * field order: ID, time, UID, payload length, payload. Sending and receiving both leave Stream at
 * 0 for whoever reads the payload next.
 */
#include "net/world_event.h"

#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "world/entity_lists.h"

namespace {

std::shared_ptr<TEntity> LastNetworkEntityWithUID(int32_t uid)
{
    std::shared_ptr<TEntity> found;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        // The walk does not stop at a match: each later one overwrites found, so the last in list
        // order wins when a UID occurs twice.
        if (entity->UniqueID == uid && AsNetworkEntity(entity.get())) found = entity;
    });
    return found;
}

}  // namespace

TWorldEvent::TWorldEvent() : Bank(std::make_shared<TBank>()), Stream(std::make_shared<TBankStream>(Bank)) {}

std::shared_ptr<TWorldEvent> TWorldEvent::Create(int32_t id, std::shared_ptr<TEntity> entity)
{
    auto event = std::make_shared<TWorldEvent>();
    event->ID = id;
    event->Entity = std::move(entity);
    event->Time = static_cast<int32_t>(CurrentNetwork().GetSyncTime());
    event->IsLocal = 1;
    return event;
}

void TWorldEvent::ProcessAndSend()
{
    // BuildPacket dereferences Entity for its UID, so this check has to come before the event is
    // queued or sent.
    if (!Entity) {
        Log("A world event " + std::to_string(ID) + " without an entity is neither applied nor sent.", 1);
        return;
    }
    TNetwork& network = CurrentNetwork();
    network.WorldEvents.push_back(std::static_pointer_cast<TWorldEvent>(shared_from_this()));
    // A null stream turns Send into a broadcast, which is how the host reaches its clients.
    Send(network.IsServer() ? nullptr : network.Stream, -1, nullptr);
}

std::shared_ptr<TPacket> TWorldEvent::BuildPacket() const
{
    // The length travels as a u16: 65536 would be written as 0, and the receiver would reject the
    // packet for carrying bytes it did not declare.
    if (Bank->Size() > MAX_PAYLOAD) {
        Log("Unable to send world event " + std::to_string(ID) + ", its payload of " + std::to_string(Bank->Size()) +
                " bytes is larger than " + std::to_string(MAX_PAYLOAD) + " bytes.",
            1);
        return nullptr;
    }
    auto packet = TPacket::Create(PACKET_WORLD_EVENT);
    TStream& out = *packet->Stream;
    // One byte on the wire, so an ID has to lie within 0 to 255 to arrive unchanged.
    out.WriteByte(static_cast<uint8_t>(ID));
    out.WriteInt(Time);
    out.WriteInt(Entity->UniqueID);
    out.WriteShort(static_cast<uint16_t>(Bank->Size()));
    out.WriteBytes(Bank->Buf(), static_cast<int64_t>(Bank->Size()));
    return packet;
}

void TWorldEvent::Send(const std::shared_ptr<TAuxSocketStream>& stream, int key, const TNetworkClient* except)
{
    if (auto packet = BuildPacket()) {
        const int channel = PacketChannel(PACKET_WORLD_EVENT);
        if (stream) stream->SendPacket(*packet, 1, channel);
        else packet->Broadcast(key, except, 1, channel);
    }
    Stream->Seek(0);
}

void TWorldEvent::Recieve(TPacket& packet)
{
    TStream& in = *packet.Stream;
    ID = in.ReadByte();
    Time = in.ReadInt();
    const int32_t uid = in.ReadInt();
    const uint16_t length = in.ReadShort();
    // The payload must be the last thing in the packet. With 9 bytes left only a declared 9
    // passes; missing and surplus bytes both throw before Bank is touched.
    const int64_t remaining = in.Size() - in.Pos();
    if (remaining != length)
        throw TMalformedPacket("world event " + std::to_string(ID) + " declares " + std::to_string(length) +
                               " payload bytes but carries " + std::to_string(remaining));
    EntityUID = uid;
    Entity = LastNetworkEntityWithUID(uid);
    Bank->Resize(length);
    in.ReadBytes(Bank->Buf(), length);
    Stream->Seek(0);
}

void RecieveWorldEventFromHost(TPacket& packet)
{
    auto event = std::make_shared<TWorldEvent>();
    event->Recieve(packet);
    TNetwork& network = CurrentNetwork();
    if (event->Entity) network.WorldEvents.push_back(event);
    else network.AwaitingCreation.HoldEvent(event->EntityUID, event);
}
