/*
 * Wraps IPv4 TCP descriptors for outgoing connections, listening and accepted ones. Connect and
 * StartConnect share BeginConnect; the first waits for the outcome, the second returns at once and
 * needs FinishConnect called until it stops answering 0. Until then Connected() is false, so
 * Receive and SendSome move nothing. Receive and SendSome clear connected_ when the link ends but
 * leave the descriptor open, and Close or the destructor releases it.
 */
#include "net/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void MakeNonBlocking(int fd)
{
    // Reads the current flags first so that adding O_NONBLOCK leaves the others as they were.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void SetNoDelay(int fd)
{
    // Turns off Nagle's algorithm, so small writes go out at once instead of waiting for earlier
    // data to be acknowledged.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool LookupIPv4(const std::string& host, sockaddr_in& out)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // The AF_INET hint makes this cast valid. The address must be copied before freeaddrinfo
    // releases the list; its port is still 0 because no service was asked for, so callers set it
    // afterwards.
    out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    return true;
}

// A socket with no-delay on and its connect to host:port begun (blocking or not, by flags);
// -1 when the host is unknown or the connect was refused at once.
int BeginConnect(const std::string& host, int port, int flags, int& result)
{
    sockaddr_in address{};
    if (!LookupIPv4(host, address)) return -1;
    address.sin_port = htons(static_cast<uint16_t>(port));
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    if (fd < 0) return -1;
    SetNoDelay(fd);
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // EINPROGRESS is the normal answer of a non-blocking connect. The caller then gets a valid
    // descriptor with a non-zero result, which means the connection is still under way.
    if (result != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TTcpSocket::TTcpSocket(int fd) : fd_(fd)
{
    // A listening or still connecting socket has no peer yet; getpeername then fails and host and
    // port stay 0.
    ReadPeer();
}

TTcpSocket::~TTcpSocket()
{
    Close();
}

std::shared_ptr<TTcpSocket> TTcpSocket::Connect(const std::string& host, int port)
{
    int result = 0;
    const int fd = BeginConnect(host, port, 0, result);
    if (fd < 0) return nullptr;
    // Switched only after the connect, which therefore blocks until the connection stands or
    // fails.
    MakeNonBlocking(fd);
    return std::shared_ptr<TTcpSocket>(new TTcpSocket(fd));
}

std::shared_ptr<TTcpSocket> TTcpSocket::StartConnect(const std::string& host, int port)
{
    int result = 0;
    const int fd = BeginConnect(host, port, SOCK_NONBLOCK, result);
    if (fd < 0) return nullptr;
    auto connecting = std::shared_ptr<TTcpSocket>(new TTcpSocket(fd));
    // A non-blocking connect can also succeed at once, so both flags follow the result; connected_
    // starts out true and has to be overwritten here.
    connecting->connecting_ = result != 0;
    connecting->connected_ = result == 0;
    return connecting;
}

int TTcpSocket::FinishConnect()
{
    if (fd_ < 0) return -1;
    // Once the attempt is settled, further calls repeat the answer without polling.
    if (!connecting_) return connected_ ? 1 : -1;
    pollfd watch{fd_, POLLOUT, 0};
    // The zero timeout makes this a glance, not a wait.
    if (poll(&watch, 1, 0) == 0) return 0;
    int error = 0;
    socklen_t length = sizeof error;
    // Being writable only says that the attempt ended; SO_ERROR says whether it succeeded.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        Close();
        return -1;
    }
    connecting_ = false;
    connected_ = true;
    // The constructor ran before there was a peer, so its address is read now.
    ReadPeer();
    return 1;
}

std::shared_ptr<TTcpSocket> TTcpSocket::Listen(const std::string& host, int port, int backlog)
{
    sockaddr_in address{};
    if (!LookupIPv4(host, address)) return nullptr;
    address.sin_port = htons(static_cast<uint16_t>(port));
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    const int on = 1;
    // Lets a restarted server bind its port while old connections on it linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0) {
        close(fd);
        return nullptr;
    }
    MakeNonBlocking(fd);
    return std::shared_ptr<TTcpSocket>(new TTcpSocket(fd));
}

std::shared_ptr<TTcpSocket> TTcpSocket::Accept()
{
    if (fd_ < 0) return nullptr;
    // On Linux an accepted socket does not inherit non-blocking mode from the listener, so it is
    // asked for here.
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    SetNoDelay(fd);
    return std::shared_ptr<TTcpSocket>(new TTcpSocket(fd));
}

int64_t TTcpSocket::Receive(void* buffer, int64_t count)
{
    // A zero count must not reach recv: its 0 result would look like the peer closing. A negative
    // one would turn into a huge size.
    if (!Connected() || count <= 0) return 0;
    const ssize_t got = recv(fd_, buffer, static_cast<size_t>(count), 0);
    if (got > 0) return got;
    // A 0 from recv is the peer's orderly close. The three excluded errors are passing conditions,
    // after which the caller may try again.
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) connected_ = false;
    return 0;
}

int64_t TTcpSocket::SendSome(const void* buffer, int64_t count)
{
    if (!Connected() || count <= 0) return 0;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process. The send may be partial: of 1000 bytes 600 may go, and the caller must
    // offer the other 400 again.
    const ssize_t sent = send(fd_, buffer, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (sent >= 0) return sent;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) connected_ = false;
    return 0;
}

void TTcpSocket::Close()
{
    if (fd_ >= 0) close(fd_);
    // Forgetting the number makes a second Close harmless; the system may already have given it to
    // another file.
    fd_ = -1;
    connected_ = false;
}

int TTcpSocket::LocalPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Asking the system gives the real port even when Listen was called with port 0.
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

void TTcpSocket::ReadPeer()
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    remoteHost_ = static_cast<int32_t>(ntohl(address.sin_addr.s_addr));
    remotePort_ = ntohs(address.sin_port);
}

std::string DottedIP(int32_t host)
{
    // Unsigned, so the top octet shifts down without sign extension: -1062731519 is 0xC0A80101 and
    // gives 192.168.1.1.
    const auto value = static_cast<uint32_t>(host);
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 255) + "." +
           std::to_string((value >> 8) & 255) + "." + std::to_string(value & 255);
}

int32_t ResolveIPv4(const std::string& host)
{
    sockaddr_in address{};
    if (host.empty() || !LookupIPv4(host, address)) return 0;
    return static_cast<int32_t>(ntohl(address.sin_addr.s_addr));
}
