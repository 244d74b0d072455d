// Gameplay packets as the host of a running game takes them from its participants, on the
// (compact) start map where participant 0's avatar stands beside a zombie and a barrel. The
// first byte of each payload picks the packet and its sender (participant 0 or 1): a spawn
// request, an avatar's input or state, or a world event to any entity (shots, weapon changes,
// damage to zombies, barrels and players); then one game tick.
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
    static constexpr std::array<int, 4> kPackets = {PACKET_PLAYER_SPAWN_REQUEST, PACKET_PLAYER_INPUT,
                                                    PACKET_PLAYER_STATE, PACKET_WORLD_EVENT};
    PlayPickedParticipantPackets(StartGameHostPlaying(), data, size, kPackets);
    EndGameSession();
    return 0;
}
