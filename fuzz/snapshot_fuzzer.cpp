// World snapshots (packet 16) as a client in a running game takes them from the host, framed
// as the game's own sender frames them; then the interpolation clock and the entities'
// lookups of their records, as every frame does. The game-state block inside goes to the
// gameplay layer's reader when that layer fills it in.
#include "fuzz_session.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/world_snapshot.h"
#include "world/entity_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    StartClientInGame();
    TNetwork& network = CurrentNetwork();
    for (const auto payload : SplitPayloads(data, size)) {
        auto packet = TPacket::Create(PACKET_WORLD_STATE);
        packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        DeliverPayload(*network.Socket, FrameOf(*packet));
    }
    network.Update();
    network.Update();
    const auto last = network.GetLastSnapshot();
    if (last) {
        for (const auto& entity : EntityList.ToVector()) {
            network.GetEntitySnapshot(entity, last);
            network.GetEntitySnapshotState(entity, network.GetPrevSnapshot());
        }
    }
    network.GetSnapshotDelta();
    EndFuzzSession();
    return 0;
}
