// Game packets as the host receives them: frames (plain or compressed) from a participant
// that has joined, taken by the host's network update as ENet delivers them.
#include "fuzz_session.h"
#include "net/network.h"
#include "net/network_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto participant = StartHostWithParticipant();
    for (const auto payload : SplitPayloads(data, size)) DeliverPayload(*participant->_socket, payload);
    // The pass that takes the packets, and one more for what they left for later.
    CurrentNetwork().Update();
    CurrentNetwork().Update();
    EndFuzzSession();
    return 0;
}
