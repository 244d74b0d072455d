#include "net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

sockaddr_in IPv4Address(int32_t host, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(static_cast<uint32_t>(host));
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

TUdpSocket::~TUdpSocket() { Close(); }

std::shared_ptr<TUdpSocket> TUdpSocket::Bind(const std::string& address, int port)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!address.empty() && inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) return nullptr;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return nullptr;
    }
    return std::shared_ptr<TUdpSocket>(new TUdpSocket(fd));
}

bool TUdpSocket::SendTo(int32_t host, int port, const std::string& bytes)
{
    if (fd_ < 0) return false;
    const sockaddr_in to = IPv4Address(host, port);
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(bytes.size());
}

std::optional<TDatagram> TUdpSocket::Receive(int maxBytes)
{
    if (fd_ < 0 || maxBytes <= 0) return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(maxBytes));
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) return std::nullopt;
    return TDatagram{std::string(buffer.data(), static_cast<std::size_t>(got)),
                     static_cast<int32_t>(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port)};
}

int TUdpSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

void TUdpSocket::Close()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

int32_t LocalAddressToward(int32_t host, int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    // Connecting a datagram socket only picks the route; nothing goes on the wire.
    const sockaddr_in to = IPv4Address(host, port);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    const bool routed = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    close(fd);
    return routed ? static_cast<int32_t>(ntohl(local.sin_addr.s_addr)) : 0;
}
