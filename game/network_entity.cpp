/*
 * Carries a networked entity from the host to the clients and takes it away again. CreateOnClients
 * writes the class name and the output of SaveState; CreateFromPacket reads them in the same
 * order, checks the class, then runs LoadState and Initialize. From then on Update keeps a
 * client's copy in step with the snapshots. Dispose on the host sends an event that
 * RecieveWorldEventInternal turns into a Dispose on the receiving side.
 */
#include "game/network_entity.h"

#include "engine/log.h"
#include "game/host_role.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/world_event.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "world/entity_lists.h"

#include <exception>

namespace {

std::string ClassNameOf(const TEntity& entity)
{
    const TTypeId* type = TypeIdOf(entity);
    return type ? type->Name() : std::string();
}

}  // namespace

TNetworkEntity* AsGameNetworkEntity(TEntity* entity) { return dynamic_cast<TNetworkEntity*>(entity); }

// Clears the flag first, because Dispose reads it to decide whether to send the event; an entity
// that is not networked is simply disposed.
void DisposeQuietly(const std::shared_ptr<TEntity>& entity)
{
    if (auto* networked = AsGameNetworkEntity(entity.get())) networked->_broadcastDispose = 0;
    entity->Dispose();
}

bool IsNetworkEntityClass(const TTypeId* type)
{
    return type && type->CanCreate() && type->ExtendsType(TypeIdOf<TNetworkEntity>());
}

void TNetworkEntity::CreateOnClients(int32_t clientID)
{
    // Must come before SaveState, which writes UniqueID. A send to one participant keeps the id
    // the entity already has.
    if (clientID == -1) GenerateDynamicID();
    const std::string name = ClassNameOf(*this);
    auto packet = TPacket::Create(PACKET_CREATE_OBJECT);
    const std::string nameBytes = NarrowToBytes(name);
    packet->Stream->WriteInt(static_cast<int32_t>(nameBytes.size()));
    packet->Stream->WriteString(nameBytes);
    SaveState(*packet->Stream);
    packet->Broadcast(clientID, nullptr, 1, PacketChannel(PACKET_CREATE_OBJECT));
    Log("Sending object creation " + name + " with UID " + std::to_string(UniqueID) + " to all clients.");
}

std::shared_ptr<TNetworkEntity> TNetworkEntity::CreateFromPacket(TStream& in)
{
    const int32_t length = in.ReadInt();
    // Checked before the read: a length of 300 is refused even if 300 bytes remain.
    if (length < 0 || length > in.Size() - in.Pos() || length > MAX_CLASS_NAME_LENGTH)
        throw TMalformedPacket("an object creation names a class of " + std::to_string(length) + " characters");
    const std::string name = BytesToText(in.ReadString(length));
    const TTypeId* type = TTypeId::ForName(name);
    // Only networked entity classes are made; the class is checked before anything exists.
    if (!IsNetworkEntityClass(type)) return nullptr;
    auto entity = std::static_pointer_cast<TNetworkEntity>(CreateEntity(type));
    try {
        entity->LoadState(in);
        entity->Initialize();
    } catch (const std::exception& e) {
        Log("The object " + name + " could not be made from its state: " + e.what(), 1);
        // The disposed entity makes the return below yield null, so callers never receive a
        // half-loaded object.
        DisposeQuietly(entity);
    }
    ++NextDynamicEntityID;
    Log("Created object " + name + " with UID " + std::to_string(entity->UniqueID));
    return entity->Disposed ? nullptr : entity;
}

void TNetworkEntity::SaveState(TStream& stream) const
{
    stream.WriteInt(UniqueID);
    stream.WriteByte(static_cast<uint8_t>(_clientID));
    // Nothing in the stream says whether a record follows, so both sides must have the same record
    // class set for this type.
    if (_snapshotStateType) {
        auto record = NewSnapshotRecord(*_snapshotStateType);
        record->LoadFromEntity(*this);
        record->Save(stream);
    }
    Save(stream);
}

void TNetworkEntity::LoadState(TStream& stream)
{
    // The owner is read before the record because LoadFromSnapshot compares _clientID with the
    // local participant to decide which fields to skip.
    UniqueID = stream.ReadInt();
    _clientID = stream.ReadByte();
    if (auto owner = TNetworkClient::FindByID(_clientID)) _client = owner;
    if (_snapshotStateType) {
        auto record = NewSnapshotRecord(*_snapshotStateType);
        record->Load(stream);
        LoadFromSnapshot(*record);
    }
    Load(stream);
}

void TNetworkEntity::UpdateNetworkState()
{
    if (!IsHost() && _doNotInterpolateState != 1) InterpolateState();
}

void TNetworkEntity::Update()
{
    UpdateNetworkState();
    TEntity::Update();
}

void TNetworkEntity::RecieveWorldEventInternal(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_DISPOSE)
        Dispose();
    else
        RecieveWorldEvent(event);
}

void TNetworkEntity::Dispose()
{
    // A second call ends here, so the event is not sent again.
    if (Disposed) return;
    if (IsHost() && _broadcastDispose == 1)
        TWorldEvent::Create(WORLD_EVENT_ID_DISPOSE, std::static_pointer_cast<TEntity>(shared_from_this()))
            ->ProcessAndSend();
    TEntity::Dispose();
}
