// Networked entities as a client in a running game hears of them from the host. The first
// byte of each payload picks the packet its rest is the body of: networked entity creation
// (packet 13: the class named, then the entity's own state and snapshot record), a world event
// to an entity (packet 17), or an avatar's spawn (packet 14); then one game tick, as the next
// frame runs every entity.
#include "fuzz_game.h"
#include "net/packet_catalogue.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static constexpr std::array<int, 3> kPackets = {PACKET_CREATE_OBJECT, PACKET_WORLD_EVENT, PACKET_PLAYER_SPAWN};
    PlayPickedPackets(StartGameClient(""), data, size, kPackets);
    EndGameSession();
    return 0;
}
