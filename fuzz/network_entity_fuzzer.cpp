// Networked entities as a client in a running game hears of them from the host. The first
// byte of each payload picks the packet its rest is the body of: networked entity creation
// (packet 13: the class named, then the entity's own state and snapshot record), a world event
// to an entity (packet 17), an avatar's spawn (packet 14) or a world snapshot with the
// entities' records (packet 16); then one game tick, as the next frame runs and interpolates
// every entity.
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
    static constexpr std::array<int, 4> kPackets = {PACKET_CREATE_OBJECT, PACKET_WORLD_EVENT, PACKET_PLAYER_SPAWN,
                                                    PACKET_WORLD_STATE};
    PlayPickedPackets(StartGameClient(""), data, size, kPackets);
    EndGameSession();
    return 0;
}
