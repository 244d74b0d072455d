// Networked entities as a client in a running game hears of them from the host. The first
// byte of each payload picks the packet its rest is the body of: networked entity creation
// (packet 13: the class named, then the entity's own state and snapshot record), a world event
// to an entity (packet 17), or an avatar's spawn (packet 14), each framed as the game's own
// sender frames it; then one game tick, as the next frame runs every entity.
#include "fuzz_game.h"
#include "fuzz_session.h"
#include "game/game_state.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static constexpr std::array<int, 3> kPackets = {PACKET_CREATE_OBJECT, PACKET_WORLD_EVENT, PACKET_PLAYER_SPAWN};
    const auto state = StartGameClient("");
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
