// The game-state block as a client in a running game on the (compact) start map takes it from the
// host: whole in packet 18 when the first byte of a payload is even, inside a world snapshot
// (packet 16) when it is odd. The rest of the payload is the packet's body, framed as the
// game's own sender frames it; then one game tick.
#include "fuzz_game.h"
#include "fuzz_session.h"
#include "game/game_state.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto state = StartGameClient(CompactStartMap());
    TNetwork& network = CurrentNetwork();
    for (const auto payload : SplitPayloads(data, size)) {
        if (payload.empty()) continue;
        auto packet = TPacket::Create((payload[0] & 1) ? PACKET_WORLD_STATE : PACKET_SYNC_STATE);
        packet->Stream->WriteBytes(payload.data() + 1, static_cast<int64_t>(payload.size() - 1));
        DeliverPayload(*network.Socket, FrameOf(*packet));
    }
    network.Update();
    network.Update();
    // An input that makes the client leave the game ends the in-game state.
    if (CurrentGameState() == state.get()) state->Update();
    EndGameSession();
    return 0;
}
