/*
 * Gives the harnesses their process-wide set-up and a TCP connection to themselves. Class
 * registration, the mounted game data and the listener each sit in a function-local static, so the
 * first call makes them and later inputs reuse them. MakeLoopbackLink connects to that one
 * listener and then accepts, and FeedThenHangUp sends, drains and pumps in turn on the calling
 * thread until the input is sent or the reader hangs up.
 */
#include "fuzz_support.h"

#include "app/program_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_file.h"
#include "engine/pak_stream_factory.h"
#include "net/master_messages.h"
#include "net/tcp_socket.h"
#include "platform/stream.h"

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

void RegisterGameClassesForFuzzing()
{
    static const bool registered = [] {
        RegisterProgramClasses();
        InstallPakStreamFactory();
        return true;
    }();
    (void)registered;
}

std::string ServeBytes(const std::string& name, const uint8_t* data, std::size_t size)
{
    // A null pointer would read as "no file"; an empty input is still an (empty) file.
    static const uint8_t kEmpty = 0;
    IncbinRegister(name, data ? data : &kEmpty, size);
    return "incbin::" + name;
}

void MountGameData()
{
    static const bool mounted = [] {
        RegisterGameClassesForFuzzing();
        auto pak = LoadPakFile(DROVASK_FUZZ_GAME_DATA, "", 0);
        if (!pak || pak->FileCount() == 0) {
            std::fprintf(stderr, "The packed game data %s is missing; build the game_data target.\n", DROVASK_FUZZ_GAME_DATA);
            std::abort();
        }
        return true;
    }();
    (void)mounted;
}

std::string SourceFolder() { return DROVASK_FUZZ_SOURCE_DIR; }

TTcpSocket& FuzzListener()
{
    static const std::shared_ptr<TTcpSocket> listener = TTcpSocket::Listen("127.0.0.1", 0);
    if (!listener) FuzzCheckFailed("cannot listen on 127.0.0.1");
    return *listener;
}

std::shared_ptr<TTcpSocket> AcceptFromListener(TTcpSocket& listener)
{
    // The connection is made by the kernel at once on loopback; Accept only has to take it.
    std::shared_ptr<TTcpSocket> accepted;
    // At most 1000 tries with a 100 microsecond sleep after each miss, so about a tenth of a
    // second of sleeping before null goes back to the caller.
    for (int tries = 0; tries < 1000 && !accepted; ++tries) {
        accepted = listener.Accept();
        if (!accepted) usleep(100);
    }
    return accepted;
}

TLoopbackLink MakeLoopbackLink()
{
    TLoopbackLink link;
    link.Peer = TTcpSocket::Connect("127.0.0.1", FuzzListener().LocalPort());
    link.Reader = AcceptFromListener(FuzzListener());
    if (!link.Peer || !link.Reader) FuzzCheckFailed("cannot connect over 127.0.0.1");
    return link;
}

void DrainPeer(TTcpSocket& peer)
{
    uint8_t sink[65536];
    while (peer.Receive(sink, sizeof sink) > 0) {
    }
}

void FeedThenHangUp(TTcpSocket& peer, const uint8_t* data, std::size_t size, const std::function<void()>& pump)
{
    std::size_t sent = 0;
    // A reader that drops the connection takes no more: the rest of the input goes unsent.
    for (int tries = 0; sent < size && peer.Connected(); ++tries) {
        if (tries > 100000) FuzzCheckFailed("the reader stopped taking bytes");
        sent += static_cast<std::size_t>(peer.SendSome(data + sent, static_cast<int64_t>(size - sent)));
        // The reader's replies are emptied on every pass so that they cannot fill the connection's
        // buffers and stall it; pump then gives the reader its turn.
        DrainPeer(peer);
        pump();
    }
    // Only the sending direction ends: the reader still gets the bytes under way and then end of
    // stream, and the peer can go on receiving.
    shutdown(peer.Handle(), SHUT_WR);
}
