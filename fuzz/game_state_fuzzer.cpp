// What the host decides for the whole game, as a client in a running game on the (compact)
// start map takes it. The first byte of each payload picks the packet its rest is the body
// of: the whole game-state block (packet 18), a world snapshot with the short block inside
// (packet 16), or the dynamic path list (packet 22), each framed as the game's own sender
// frames it; then one game tick.
#include "fuzz_game.h"
#include "fuzz_session.h"
#include "game/game_state.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static constexpr std::array<int, 3> kPackets = {PACKET_SYNC_STATE, PACKET_WORLD_STATE, PACKET_DYNAMIC_PATH_LIST};
    const auto state = StartGameClient(CompactStartMap());
    TNetwork& network = CurrentNetwork();
    for (const auto payload : SplitPayloads(data, size)) {
        if (payload.empty()) continue;
        auto packet = TPacket::Create(kPackets[static_cast<uint8_t>(payload[0]) % kPackets.size()]);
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
