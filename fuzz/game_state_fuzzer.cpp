// What the host decides for the whole game, as a client in a running game on the (compact)
// start map takes it. The first byte of each payload picks the packet its rest is the body
// of: the whole game-state block (packet 18), a world snapshot with the short block inside
// (packet 16), or the dynamic path list (packet 22); then one game tick.
#include "fuzz_game.h"
#include "net/packet_catalogue.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WarmUpGameplay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static constexpr std::array<int, 3> kPackets = {PACKET_SYNC_STATE, PACKET_WORLD_STATE, PACKET_DYNAMIC_PATH_LIST};
    PlayPickedPackets(StartGameClient(CompactStartMap()), data, size, kPackets);
    EndGameSession();
    return 0;
}
