#include "net/world_snapshot.h"

#include "engine/core/game_engine.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/phase_clock.h"
#include "platform/reflection.h"
#include "world/entity_lists.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// u16 length and i32 UID: the least a record takes on the wire.
constexpr int64_t RECORD_HEADER = 6;

const TTypeId* RecordTypeOf(TEntity& entity)
{
    auto* networked = AsNetworkEntity(&entity);
    return networked ? networked->SnapshotStateType() : nullptr;
}

// The first networked entity of EntityList for each UID, sorted by UID.
class TEntitiesByUID {
public:
    TEntitiesByUID()
    {
        EntityList.ForEachKept([&](TEntity& entity) {
            if (AsNetworkEntity(&entity)) entries_.emplace_back(entity.UniqueID, &entity);
        });
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    TEntity* Find(int32_t uid) const
    {
        auto found = std::lower_bound(entries_.begin(), entries_.end(), uid,
                                      [](const auto& entry, int32_t key) { return entry.first < key; });
        return found != entries_.end() && found->first == uid ? found->second : nullptr;
    }

private:
    std::vector<std::pair<int32_t, TEntity*>> entries_;
};

}  // namespace

TEntitySnapshotState::TEntitySnapshotState() : TEntitySnapshotState(std::make_shared<TBank>()) {}

TEntitySnapshotState::TEntitySnapshotState(std::shared_ptr<TBank> bank)
    : Bank(std::move(bank)), Stream(std::make_shared<TBankStream>(Bank))
{
}

int TEntitySnapshotState::IsEqual(const TEntitySnapshotState* other) const
{
    if (!other || other->Bank->Size() != Bank->Size()) return 0;
    return std::memcmp(other->Bank->Buf(), Bank->Buf(), Bank->Size()) == 0 ? 1 : 0;
}

bool TEntitySnapshotState::IsStateOf(const std::shared_ptr<TEntity>& entity) const
{
    // No entity is shared through another's pointer, so the same owner is the same entity.
    return entity && SameOwner(Entity, entity);
}

std::shared_ptr<TWorldSnapshot> TWorldSnapshot::Create()
{
    TNetwork& network = CurrentNetwork();
    auto snapshot = std::make_shared<TWorldSnapshot>();
    const auto previous = network.GetLastSnapshot();
    snapshot->Time = network.GetSyncTime();
    // The previous states are in list order too, so the next of them is nearly always the
    // entity's own; the lookup by entity serves the rest.
    std::size_t next = 0;
    const auto stateBefore = [&](const std::shared_ptr<TEntity>& entity) -> const TEntitySnapshotState* {
        if (!previous) return nullptr;
        const auto& states = previous->States;
        if (next < states.size() && states[next]->IsStateOf(entity)) return states[next++].get();
        return previous->FindState(*entity).get();
    };
    snapshot->States.reserve(previous ? previous->States.size() : 0);
    // Taking a state neither adds, removes nor disposes of an entity: the walk needs no share.
    EntityList.ForEachKeptPointer([&](const std::shared_ptr<TEntity>& entity) {
        const TTypeId* recordType = RecordTypeOf(*entity);
        if (!recordType) return;
        const TEntitySnapshotState* before = stateBefore(entity);
        auto state = network.SpareSnapshotStates.Take(entity, *recordType);
        state->EntitySnapshot->LoadFromEntity(*entity);
        state->EntitySnapshot->Save(*state->Stream);
        state->Changed = state->IsEqual(before) ? 0 : 1;
        snapshot->States.push_back(std::move(state));
    });
    return snapshot;
}

std::shared_ptr<TPacket> TWorldSnapshot::BuildPacket(TNetworkClient& client)
{
    const bool everything = client._snapshotCount < 1;
    ++client._snapshotCount;
    // Every client gets one of two packets: all records, or the changed ones. Each is written
    // (with its game-state block) once, so the clients of one snapshot read the same block.
    auto& packet = everything ? everythingPacket_ : changedPacket_;
    // Its entities are found once too: the other clients look at them without taking a share.
    auto& listed = everything ? everythingListed_ : changedListed_;
    if (!packet) {
        listed.reserve(States.size());
        for (const auto& state : States) {
            if (state->Changed == 0 && !everything) continue;
            if (const auto entity = state->Entity.lock()) listed.push_back({entity.get(), state.get()});
        }
    }
    // Each UID is read as its entity is found to be there: the block written below is game code.
    std::vector<std::pair<int32_t, const TEntitySnapshotState*>> included;
    if (!packet) included.reserve(listed.size());
    for (const TListedRecord& record : listed) {
        // A state is not re-pointed while its snapshot lives: not expired, it is the same entity.
        if (record.State->Entity.expired()) continue;
        if (record.State->Bank->Size() > MAX_RECORD) {
            Log("The snapshot record of entity " + std::to_string(record.Entity->UniqueID) + " is too large to send.", 1);
            continue;
        }
        record.Entity->SnapshotSent();
        if (!packet) included.emplace_back(record.Entity->UniqueID, record.State);
    }
    if (packet) return packet;

    packet = TPacket::Create(PACKET_WORLD_STATE);
    std::size_t size = 0;
    for (const auto& [uid, state] : included) size += RECORD_HEADER + state->Bank->Size();
    packet->Data->Bytes.reserve(size + 64);
    TStream& out = *packet->Stream;
    out.WriteInt(static_cast<int32_t>(included.size()));
    out.WriteInt(static_cast<int32_t>(Time));
    if (const auto& saveBlock = NetworkGameServices().SaveGameState) saveBlock(out, 0, 0);
    // The records go in at once: the size is known, and a stream write per field would cost
    // more than the copying.
    const auto recordsAt = static_cast<std::size_t>(out.Pos());
    packet->Data->Resize(recordsAt + size);
    uint8_t* at = packet->Data->Buf() + recordsAt;
    for (const auto& [signedUID, state] : included) {
        const auto length = static_cast<uint16_t>(state->Bank->Size());
        const auto uid = static_cast<uint32_t>(signedUID);
        const uint8_t header[RECORD_HEADER] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                               static_cast<uint8_t>(uid), static_cast<uint8_t>(uid >> 8),
                                               static_cast<uint8_t>(uid >> 16), static_cast<uint8_t>(uid >> 24)};
        at = std::copy(header, header + RECORD_HEADER, at);
        at = std::copy(state->Bank->Buf(), state->Bank->Buf() + length, at);
    }
    out.Seek(out.Size());
    return packet;
}

void TWorldSnapshot::Send(TNetworkClient& client)
{
    auto packet = BuildPacket(client);
    if (client._stream) client._stream->SendPacket(*packet, 1, PacketChannel(PACKET_WORLD_STATE));
}

int TWorldSnapshot::Recieve(TPacket& packet)
{
    if (!InGameState()) return 0;
    TNetwork& network = CurrentNetwork();
    const auto previous = network.GetLastSnapshot();
    TStream& in = *packet.Stream;
    const int32_t count = in.ReadInt();
    // The host's clock; a client stamps its snapshots with their arrival.
    HostTime = in.ReadInt();
    Time = MilliSecs();
    if (count < 0 || count > (in.Size() - in.Pos()) / RECORD_HEADER)
        throw TMalformedPacket("a snapshot of " + std::to_string(in.Size()) + " bytes cannot hold " +
                               std::to_string(count) + " records");
    if (const auto& loadBlock = NetworkGameServices().LoadGameState) loadBlock(in, 0);

    const TEntitiesByUID entities;
    std::vector<const TEntity*> present;
    States.reserve(static_cast<std::size_t>(count) + (previous ? previous->States.size() : 0));
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t length = in.ReadShort();
        const int32_t uid = in.ReadInt();
        if (length > in.Size() - in.Pos())
            throw TMalformedPacket("snapshot record " + std::to_string(i) + " runs past the end of the packet");
        auto bytes = std::make_shared<TBank>();
        bytes->Resize(length);
        in.ReadBytes(bytes->Buf(), length);
        TEntity* found = entities.Find(uid);
        if (!found) {
            network.AwaitingCreation.HoldRecord(uid, std::move(bytes));
            continue;
        }
        auto state = ReceivedSnapshotState(std::static_pointer_cast<TEntity>(found->shared_from_this()), std::move(bytes));
        if (!state) continue;
        ++state->ListedBy;
        States.push_back(std::move(state));
        present.push_back(found);
    }

    if (previous) {
        std::sort(present.begin(), present.end());
        for (const auto& state : previous->States) {
            const auto entity = state->Entity.lock();
            if (!entity || entity->Disposed || std::binary_search(present.begin(), present.end(), entity.get()))
                continue;
            ++state->CopyCount;
            ++state->ListedBy;
            States.push_back(state);
        }
    }
    return 1;
}

void TWorldSnapshot::RebuildStatesMap()
{
    StatesMap = std::make_unique<std::unordered_map<const TEntity*, std::shared_ptr<TEntitySnapshotState>>>();
    for (const auto& state : States)
        if (const auto entity = state->Entity.lock()) (*StatesMap)[entity.get()] = state;
}

std::shared_ptr<TEntitySnapshotState> TWorldSnapshot::FindState(const TEntity& entity)
{
    if (!StatesMap) RebuildStatesMap();
    const auto found = StatesMap->find(&entity);
    // A state whose entity is gone may share its address with a newer entity.
    if (found == StatesMap->end() || found->second->Entity.lock().get() != &entity) return nullptr;
    return found->second;
}

void TWorldSnapshot::Dispose()
{
    for (const auto& state : States)
        if (--state->ListedBy <= 0) state->Entity.reset();
    States.clear();
    StatesMap.reset();
    everythingListed_.clear();
    changedListed_.clear();
}

std::shared_ptr<TEntitySnapshotState> ReceivedSnapshotState(const std::shared_ptr<TEntity>& entity,
                                                            std::shared_ptr<TBank> record)
{
    auto state = std::make_shared<TEntitySnapshotState>(std::move(record));
    state->Entity = entity;
    const TTypeId* recordType = RecordTypeOf(*entity);
    if (!recordType) return state;
    // Read from its own bytes only: a short record cannot eat into the next one.
    auto decoded = NewSnapshotRecord(*recordType);
    try {
        decoded->Load(*state->Stream);
    } catch (const TStreamReadException&) {
        Log("Dropped the snapshot record of entity " + std::to_string(entity->UniqueID) + ", it is shorter than a " +
                recordType->Name() + ".",
            2);
        return nullptr;
    }
    state->Stream->Seek(0);
    state->EntitySnapshot = std::move(decoded);
    state->Changed = 1;
    return state;
}

void RecieveWorldSnapshotFromHost(TPacket& packet)
{
    const TPhaseScope phase(TPhase::Snapshots);
    auto snapshot = std::make_shared<TWorldSnapshot>();
    snapshot->Recieve(packet);
    CurrentNetwork().AddSnapshot(snapshot);
}
