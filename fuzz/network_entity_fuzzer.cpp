// Networked entity creation (packet 13) as a client in a running game takes it from the host:
// the class named, then the entity's own state and snapshot record; then one game tick, as
// the next frame runs every entity. Each payload goes out framed as the game's own sender
// frames it.
#include "fuzz_game.h"
#include "fuzz_session.h"
#include "game/game_state.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto state = StartGameClient("");
    TNetwork& network = CurrentNetwork();
    for (const auto payload : SplitPayloads(data, size)) {
        auto packet = TPacket::Create(PACKET_CREATE_OBJECT);
        packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        DeliverPayload(*network.Socket, FrameOf(*packet));
    }
    network.Update();
    network.Update();
    // An input that makes the client leave the game ends the in-game state.
    if (CurrentGameState() == state.get()) state->Update();
    EndGameSession();
    return 0;
}
