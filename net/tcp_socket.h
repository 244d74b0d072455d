#pragma once
// A TCP socket over the system's sockets (IPv4). Connected sockets run non-blocking, so a
// peer that stops reading or writing never stalls the process that serves it.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class TTcpSocket : public TObject {
public:
    ~TTcpSocket() override;

    // Connects to the first IPv4 address of host; null when the host is unknown or the
    // connection is refused. The connected socket has TCP no-delay on.
    static std::shared_ptr<TTcpSocket> Connect(const std::string& host, int port);
    // Starts connecting without waiting (a peer that never answers must not stall the caller);
    // null when the host is unknown. FinishConnect tells how it went.
    static std::shared_ptr<TTcpSocket> StartConnect(const std::string& host, int port);
    // For a socket from StartConnect: 1 connected, 0 still connecting, -1 failed (then closed).
    int FinishConnect();
    // Listens on address:port (port 0 picks a free one); null when that fails.
    static std::shared_ptr<TTcpSocket> Listen(const std::string& address, int port, int backlog = 256);
    // The next pending connection of a listening socket, or null when none is waiting.
    std::shared_ptr<TTcpSocket> Accept();

    // Moves up to count bytes without waiting; returns how many moved (0 when none could),
    // and marks the socket disconnected when the peer has closed or the link failed.
    int64_t Receive(void* buffer, int64_t count);
    int64_t SendSome(const void* buffer, int64_t count);

    bool Connected() const { return fd_ >= 0 && connected_; }
    void Close();

    int Handle() const { return fd_; }
    // Peer address, first octet in the most significant byte, and port.
    int32_t RemoteHost() const { return remoteHost_; }
    int RemotePort() const { return remotePort_; }
    int LocalPort() const;

private:
    explicit TTcpSocket(int fd);
    void ReadPeer();

    int fd_ = -1;
    bool connected_ = true;
    bool connecting_ = false;
    int32_t remoteHost_ = 0;
    int remotePort_ = 0;
};

// Dotted form of an address held with its first octet in the most significant byte.
std::string DottedIP(int32_t host);
// The IPv4 address of a host name or dotted text in that form; 0 when it cannot be found.
int32_t ResolveIPv4(const std::string& host);
// Whether an address (in that form) is one of this machine's loopback addresses, 127.0.0.0/8.
inline bool OnThisMachine(int32_t host) { return (static_cast<uint32_t>(host) >> 24) == 127; }
