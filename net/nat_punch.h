#pragma once
// The classic STUN binding tests that tell which NAT this machine sits behind and which
// external endpoint its game port has. Synchronous: a run takes up to a little over 6 s, during
// which the pumping wait keeps the game's sockets and window serviced.
#include "net/nat_result.h"
#include "net/stun_message.h"

#include <cstdint>
#include <memory>
#include <string>

class TUdpSocket;

struct TNATPunch {
    static constexpr int TIMEOUT = 3000;

    // Runs the tests against host:port from socket, or from a socket of its own bound to
    // localPort (closed again before returning) when none is given.
    static std::shared_ptr<TNATResult> DetermineNATType(const std::string& host, int32_t port,
                                                         std::shared_ptr<TUdpSocket> socket, int32_t localPort);
    // The binding response to request from address:port, or null after TIMEOUT ms.
    static std::shared_ptr<TSTUNMessage> DoTransaction(const TSTUNMessage& request, TUdpSocket& socket,
                                                       int32_t address, int32_t port);
};
