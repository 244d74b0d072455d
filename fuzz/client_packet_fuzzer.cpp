// Game packets as a client receives them: frames (plain or compressed) from the host of a
// running game, taken by the client's network update as ENet delivers them.
#include "fuzz_session.h"
#include "net/network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    StartClientInGame();
    auto socket = CurrentNetwork().Socket;
    for (const auto payload : SplitPayloads(data, size)) DeliverPayload(*socket, payload);
    CurrentNetwork().Update();
    CurrentNetwork().Update();
    EndFuzzSession();
    return 0;
}
