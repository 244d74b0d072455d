#pragma once
// Networked entities for the network layer's tests and benchmark: an owner, a snapshot record
// class with one field of every kind, and a record of each world event applied, with the
// simulated machine (session) that applied it.
#include "net/network.h"
#include "net/network_entity_snapshot.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/world_event.h"
#include "platform/reflection.h"
#include "world/entity.h"
#include "world/world_classes.h"

#include <string>
#include <vector>

// One field of every kind the record writes, and one it skips.
class TTestNetEntitySnapshot : public TNetworkEntitySnapshot {
public:
    uint8_t Direction = 0;
    uint16_t Ammo = 0;
    int32_t Health = 0;
    int64_t Counter = 0;
    float X = 0;
    double Speed = 0;
    std::string Label;
    std::shared_ptr<TObject> Target;  // not written
};

class TTestNetEntity : public TEntity, public TNetworkEntityInterface {
public:
    struct TApplied {
        const TNetwork* Machine;
        int32_t ID;
        std::string Payload;
        bool Internal;  // delivered through RecieveWorldEventInternal
    };

    int32_t _clientID = -1;
    bool HasRecord = true;
    int32_t Direction = 0;
    int32_t Ammo = 0;
    int32_t Health = 100;
    int64_t Counter = 0;
    double Speed = 0;
    std::string Label;
    std::vector<TApplied> Applied;
    int SnapshotsSent = 0;
    std::vector<int32_t> CreatedFor;  // the participants it was announced to (-1: all)

    const TTypeId* SnapshotStateType() const override
    {
        return HasRecord ? TypeIdOf<TTestNetEntitySnapshot>() : nullptr;
    }
    int32_t OwnerClientID() const override { return _clientID; }
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override { Record(*event, false); }
    // Entities are shared by every simulated machine of a process: a disposal is recorded,
    // not carried out, so that the other machines still see the entity.
    void RecieveWorldEventInternal(const std::shared_ptr<TWorldEvent>& event) override { Record(*event, true); }
    void SnapshotSent() override { ++SnapshotsSent; }
    // Announced as packet 13 carrying only its unique id.
    void CreateOnClients(int32_t clientID) override
    {
        CreatedFor.push_back(clientID);
        auto packet = TPacket::Create(PACKET_CREATE_OBJECT);
        packet->Stream->WriteInt(UniqueID);
        packet->Broadcast(clientID, nullptr, 1, 0);
    }

    // The machines that applied an event with this ID and payload, in order.
    std::vector<const TNetwork*> MachinesThatApplied(int32_t id, const std::string& payload) const
    {
        std::vector<const TNetwork*> machines;
        for (const auto& applied : Applied)
            if (applied.ID == id && applied.Payload == payload) machines.push_back(applied.Machine);
        return machines;
    }

private:
    void Record(TWorldEvent& event, bool internal)
    {
        Applied.push_back({&CurrentNetwork(), event.ID, event.Stream->ReadString(event.Stream->Size()), internal});
    }
};

class TTestAvatar : public TTestNetEntity {};
class TTestZombie : public TTestNetEntity {};

inline void RegisterNetTestClasses()
{
    RegisterWorldClasses();
    RegisterNetworkClasses();
    RegisterType<TTestNetEntity, TEntity>("TTestNetEntity")
        .Field("Direction", &TTestNetEntity::Direction)
        .Field("Ammo", &TTestNetEntity::Ammo)
        .Field("Health", &TTestNetEntity::Health)
        .Field("Counter", &TTestNetEntity::Counter)
        .Field("Speed", &TTestNetEntity::Speed)
        .Field("Label", &TTestNetEntity::Label);
    RegisterType<TTestAvatar, TTestNetEntity>("TTestAvatar");
    RegisterType<TTestZombie, TTestNetEntity>("TTestZombie");
    RegisterType<TTestNetEntitySnapshot, TNetworkEntitySnapshot>("TTestNetEntitySnapshot")
        .Field("Direction", &TTestNetEntitySnapshot::Direction, {{"DoNotInterpolate", "1"}, {"Bits", "3"}})
        .Field("Ammo", &TTestNetEntitySnapshot::Ammo)
        .Field("Health", &TTestNetEntitySnapshot::Health)
        .Field("Counter", &TTestNetEntitySnapshot::Counter)
        .Field("X", &TTestNetEntitySnapshot::X, {{"RemoteOnly", "1"}})
        .Field("Speed", &TTestNetEntitySnapshot::Speed)
        .Field("Label", &TTestNetEntitySnapshot::Label)
        .Field("Target", &TTestNetEntitySnapshot::Target);
}
