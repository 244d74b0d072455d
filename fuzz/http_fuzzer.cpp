// HTTP replies as the game's transfers read them: a GET from a server played by the fuzzer
// over 127.0.0.1, stepped as the downloader steps it each frame, its body taken as it comes.
#include "fuzz_http_peer.h"
#include "fuzz_support.h"
#include "net/downloader.h"
#include "net/http_transfer.h"
#include "platform/clock.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    TFuzzHttpPeer server({std::string(reinterpret_cast<const char*>(data), size)});
    THttpRequest request;
    request.Url = server.Url("/files/update.pak");
    auto transfer = THttpTransfer::Start(request, THttpLimits{});
    transfer->HoldBodyAbove(TDownloader::UPDATE_CHUNK);
    // The server closes once it has sent the reply: nothing may keep the transfer running.
    const int64_t deadline = MilliSecs() + 5000;
    while (transfer->Step()) {
        if (MilliSecs() > deadline) FuzzCheckFailed("the transfer outlived its reply");
        server.Serve();
        transfer->TakeBody(TDownloader::UPDATE_CHUNK);
        usleep(20);
    }
    transfer->TakeBody(transfer->Buffered());
    return 0;
}
