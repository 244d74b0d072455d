// The join handshake. The first byte picks the side: even, the host's pending connection
// takes the payloads (the join request first, then what an admitted newcomer sends); odd,
// a joining game reads the payloads as the host's reply to its request.
#include "fuzz_session.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/pending_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool joining = (data[0] & 1) != 0;
    const auto payloads = SplitPayloads(data + 1, size - 1);
    auto socket = DetachedSocket();
    for (const auto payload : payloads) DeliverPayload(*socket, payload);
    if (joining) {
        // Without a reply the join would wait for one.
        if (payloads.empty()) socket->_connected = 0;
        StartEmptyClientSession();
        TPendingSocket::ConnectToServer(socket, TAuxSocketStream::CreateAux(socket, 1), "secret");
    } else {
        StartHostWithParticipant();
        CurrentNetwork().PendingSockets.push_back(TPendingSocket::Create(socket));
        CurrentNetwork().Update();
        CurrentNetwork().Update();
    }
    EndFuzzSession();
    return 0;
}
