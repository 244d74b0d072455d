// Master-server frames as the game receives them: the game's connection with its own
// handler, fed by a master played by the fuzzer; server lists in replies are read as the
// server browser reads them, each against the list read before.
#include "fuzz_support.h"
#include "net/game_info.h"
#include "net/master_connection.h"
#include "net/tcp_socket.h"

namespace {

// Far more reading steps than any input of the fuzzer's size can need.
constexpr int kMostSteps = 1 << 20;

// The game's handler, except that a ban, which ends the program by design, only ends the input.
class TFuzzGameSideHandler : public TGameSideHandler {
public:
    using TGameSideHandler::Handle;
    void Handle(TBannedMessage&, TMasterConnection& connection) override { connection.Dispose(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    TLoopbackLink link = MakeLoopbackLink();
    auto connection = TMasterConnection::Create(link.Reader, std::make_shared<TFuzzGameSideHandler>());

    std::vector<std::shared_ptr<TGameInfo>> listed;
    std::shared_ptr<TMasterMessage> seen;
    auto step = [&] {
        const bool stepped = connection->Poll(1);
        if (connection->LastMessage != seen) {
            seen = connection->LastMessage;
            if (auto reply = std::dynamic_pointer_cast<TServerListReplyMessage>(seen))
                listed = ParseServerList(reply->ServerList, listed, "10.1.2.3");
        }
        return stepped;
    };
    FeedThenHangUp(*link.Peer, data, size, [&] { step(); });
    int steps = 0;
    while (connection->IsAlive()) {
        if (++steps > kMostSteps) FuzzCheckFailed("the connection never finished reading");
        step();
        DrainPeer(*link.Peer);
    }
    connection->Dispose();
    return 0;
}
