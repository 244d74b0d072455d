#pragma once
// A world event as a peer writes it into packet 17, for the tests that forge one.
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <vector>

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
