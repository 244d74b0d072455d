// World events (packet 17) on both ends. The first byte picks the side: even, the host takes
// them from participant 0 (checked against who may send them, then applied and relayed);
// odd, a client in a running game takes them from the host. Each payload goes out framed
// as the game's own sender frames it.
#include "fuzz_session.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    std::shared_ptr<TENetSocket> socket;
    if (data[0] & 1) {
        StartClientInGame();
        socket = CurrentNetwork().Socket;
    } else {
        socket = StartHostWithParticipant()->_socket;
    }
    for (const auto payload : SplitPayloads(data + 1, size - 1)) {
        auto packet = TPacket::Create(PACKET_WORLD_EVENT);
        packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        DeliverPayload(*socket, FrameOf(*packet));
    }
    CurrentNetwork().Update();
    CurrentNetwork().Update();
    EndFuzzSession();
    return 0;
}
