#pragma once
// A UDP socket over the system's sockets (IPv4), non-blocking: STUN tests, SSDP discovery and
// tests' own peers send and receive plain datagrams through it. Addresses are held with their
// first octet in the most significant byte, as in tcp_socket.h.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>

struct TDatagram {
    std::string Bytes;
    int32_t Host = 0;
    int Port = 0;
};

class TUdpSocket : public TObject {
public:
    ~TUdpSocket() override;

    // Bound to address:port ("" any address, port 0 a free one); null when binding fails.
    static std::shared_ptr<TUdpSocket> Bind(const std::string& address = "", int port = 0);

    // False when the datagram could not be handed to the system.
    bool SendTo(int32_t host, int port, const std::string& bytes);
    // The next waiting datagram, cut to maxBytes; nothing when none waits.
    std::optional<TDatagram> Receive(int maxBytes = 65535);
    // Whether a datagram sent to host:port came back as refused (ICMP port unreachable: the
    // host is there, nothing listens on that port), as learned by Receive.
    bool Refused(int32_t host, int port) const;

    int LocalPort() const;
    int Handle() const { return fd_; }
    void Close();

private:
    explicit TUdpSocket(int fd) : fd_(fd) {}
    // Takes the errors the system queued for sent datagrams into refused_.
    void TakeErrors();

    int fd_ = -1;
    std::set<std::pair<int32_t, int>> refused_;
};

// The address this machine sends from toward host:port (the route's own source address);
// 0 when there is no route. No datagram is sent.
int32_t LocalAddressToward(int32_t host, int port);
