#pragma once
// What every harness shares: the game's classes registered as the program's start-up does,
// bytes served under a url the readers open as they open files, the packed game data for
// readers that follow paths into it, and a scratch working folder, so a path an input
// names never touches the developer's files.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_scratch.h"

class TTcpSocket;

// The start-up's class registration and the "pak::" resolver, once per process.
void RegisterGameClassesForFuzzing();

// Serves size bytes at data under "incbin::<name>" until the next call for that name; the
// bytes are not copied, so they must outlive every read.
std::string ServeBytes(const std::string& name, const uint8_t* data, std::size_t size);

// Mounts the packed game data the build made, once; aborts when it is missing, since a
// harness without it would fuzz far less than it claims.
void MountGameData();

// The folder of the project's sources (content/, the common script header).
std::string SourceFolder();


// Both ends of one TCP connection over 127.0.0.1: the reader under test takes Reader, the
// harness plays its peer through Peer.
struct TLoopbackLink {
    std::shared_ptr<TTcpSocket> Reader;
    std::shared_ptr<TTcpSocket> Peer;
};
TLoopbackLink MakeLoopbackLink();
// The harness's own listener on 127.0.0.1, for readers that connect themselves.
TTcpSocket& FuzzListener();
// The next connection made to the listener, waiting briefly for the kernel; null when none came.
std::shared_ptr<TTcpSocket> AcceptFromListener(TTcpSocket& listener);

// Sends the bytes from the peer's end, calling pump between tries so the reader takes them
// in while they arrive (until the reader hangs up), then closes the peer's sending side so
// the reader sees the end.
// Whatever the reader sends back is read and dropped.
void FeedThenHangUp(TTcpSocket& peer, const uint8_t* data, std::size_t size, const std::function<void()>& pump);
// Reads and drops what the reader sent the peer.
void DrainPeer(TTcpSocket& peer);
