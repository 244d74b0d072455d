#pragma once
// The classic STUN binding tests that tell which NAT this machine sits behind and which
// external endpoint its game port has. TNATTest runs them step by step for a caller that
// cannot stop and wait (the start-up's test goes on while the game loads); DetermineNATType
// drives one to its end, which takes up to a little over 6 s with a silent server, during
// which the pumping wait keeps the game's sockets and window serviced. A test that reaches
// no STUN server has learned nothing: its type is NAT_UNKNOWN, not a blocked port.
#include "net/nat_result.h"
#include "net/stun_message.h"

#include <cstdint>
#include <memory>
#include <optional>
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

// One request, sent again every 100 ms (or at once after a stray datagram) until a binding
// response with its transaction id arrives or TIMEOUT ms have passed; a port that refuses the
// request (nothing listens there) ends it at once. Malformed datagrams count as stray.
class TStunTransaction {
public:
    struct TAnswer {
        std::shared_ptr<TSTUNMessage> Message;
        int32_t FromHost = 0;
    };

    // Sends the request at once.
    TStunTransaction(const TSTUNMessage& request, TUdpSocket& socket, int32_t host, int32_t port);
    // Reads what came and resends when due, without waiting; true once answered or timed out.
    bool Poll();
    const std::optional<TAnswer>& Answer() const { return answer_; }

private:
    void Send();

    TSTUNMessage request_;
    std::string bytes_;
    TUdpSocket& socket_;
    int32_t host_, port_;
    int64_t start_, lastSend_ = 0;
    std::optional<TAnswer> answer_;
    bool timedOut_ = false;
};

class TNATTest {
public:
    // The tests against the STUN server host:port from socket; with closeWhenDone the socket
    // is closed once the result is known. An unknown server gives the result at once.
    TNATTest(const std::string& host, int32_t port, std::shared_ptr<TUdpSocket> socket, bool closeWhenDone);
    // Advances the tests without waiting; true once the result is known.
    bool Poll();
    // Null until Poll returned true.
    std::shared_ptr<TNATResult> Result() const { return result_; }

private:
    enum class TStage { First, ChangeAddress, RepeatAtChanged, ChangePort };

    void Begin(TStage stage, const TSTUNMessage& request, int32_t host, int32_t port);
    void Advance();
    void Finish(int32_t type, int32_t externalHost, int32_t externalPort);

    std::shared_ptr<TUdpSocket> socket_;
    bool closeWhenDone_;
    int32_t server_, port_;
    int32_t localHost_ = 0, ownPort_ = 0;
    TStage stage_ = TStage::First;
    std::unique_ptr<TStunTransaction> transaction_;
    std::optional<TStunTransaction::TAnswer> first_;
    std::shared_ptr<TNATResult> result_;
};
