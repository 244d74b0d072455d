#pragma once
// What the loopback session tests of the game share: a world event as a peer writes it, the
// host's turns, and the world events a machine has been sent.
#include "net/packet_catalogue.h"
#include "support/net_machines.h"

#include <memory>
#include <vector>

// A packet 17 for the entity with that id, as a peer would write it.
inline std::shared_ptr<TPacket> WorldEventPacket(int32_t id, int32_t uid, const std::vector<uint8_t>& payload)
{
    auto packet = TPacket::Create(PACKET_WORLD_EVENT);
    TStream& out = *packet->Stream;
    out.WriteByte(static_cast<uint8_t>(id));
    out.WriteInt(0);
    out.WriteInt(uid);
    out.WriteShort(static_cast<uint16_t>(payload.size()));
    out.WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
    return packet;
}

// Enough host turns for what the clients sent to arrive and be relayed.
inline void PumpHost(TLoopbackSession& session)
{
    for (int pass = 0; pass < 60; ++pass) {
        ENet_UpdateSockets();
        session.Host.Update();
    }
}

// The first payload byte of each packet of that kind the machine has been sent since the last
// look (for world events, their ids).
inline std::vector<int> PacketsSeenBy(TMachine& machine, int kind)
{
    std::vector<int> firstBytes;
    machine.Act([&] {
        CurrentNetwork().Stream->Update(0);
        while (auto packet = CurrentNetwork().Stream->PopPacket())
            if (packet->ID == kind) firstBytes.push_back(packet->Stream->Bank()->Buf()[0]);
    });
    return firstBytes;
}

inline std::vector<int> WorldEventsSeenBy(TMachine& machine) { return PacketsSeenBy(machine, PACKET_WORLD_EVENT); }
