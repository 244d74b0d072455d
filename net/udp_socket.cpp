/*
 * Sends and receives single IPv4 datagrams without waiting, and remembers which destinations
 * refused them. Bind asks the system to queue errors for sent datagrams; when a read in Receive
 * fails because of one, TakeErrors empties that queue into refused_, which Refused looks up. A
 * caller interested in refusals therefore has to keep calling Receive after SendTo.
 * LocalAddressToward stands apart and uses a short-lived socket of its own.
 */
#include "net/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/errqueue.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// Turns a host-order address and port into the network-order form the system calls take; Receive
// does the reverse.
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
    // An empty address keeps INADDR_ANY. Other text must be in dotted form, as inet_pton does not
    // look up host names.
    if (!address.empty() && inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) return nullptr;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // Errors for sent datagrams (a refused port) are queued for Receive to read.
    const int on = 1;
    // Without this option Linux does not report ICMP errors to an unconnected UDP socket.
    setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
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
    // An empty datagram counts as sent too, since 0 bytes out of 0 is a match.
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(bytes.size());
}

std::optional<TDatagram> TUdpSocket::Receive(int maxBytes)
{
    if (fd_ < 0 || maxBytes <= 0) return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(maxBytes));
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    // EAGAIN and EWOULDBLOCK only mean that nothing waits; other errors lead to the error queue
    // and one more read.
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        // A queued error stood in the way of the datagrams behind it.
        TakeErrors();
        // recvfrom uses length for both input and output, so it is set again before the second
        // call.
        length = sizeof from;
        got = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    }
    // Only a negative result means nothing came: 0 is a valid empty datagram and is returned with
    // its sender.
    if (got < 0) return std::nullopt;
    return TDatagram{std::string(buffer.data(), static_cast<std::size_t>(got)),
                     static_cast<int32_t>(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port)};
}

void TUdpSocket::TakeErrors()
{
    // One recvmsg takes one queued error, so the loop runs until the call fails, which it does
    // without waiting once the queue is empty.
    for (;;) {
        sockaddr_in to{};
        char control[512];
        char data[64];
        // Receives the start of the datagram that caused the error; the content is not used, so
        // cutting it to 64 bytes does no harm.
        iovec part{data, sizeof data};
        msghdr message{};
        message.msg_name = &to;
        message.msg_namelen = sizeof to;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (recvmsg(fd_, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            // Control data can hold other kinds of records; only IP_RECVERR ones carry the error
            // structure read below.
            if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR) continue;
            const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header));
            // The name of the message is where the refused datagram was sent.
            if (error->ee_errno == ECONNREFUSED)
                refused_.emplace(static_cast<int32_t>(ntohl(to.sin_addr.s_addr)), ntohs(to.sin_port));
        }
    }
}

// Answers from what earlier Receive calls gathered and does not ask the system itself.
bool TUdpSocket::Refused(int32_t host, int port) const { return refused_.count({host, port}) > 0; }

int TUdpSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // Gives the port the system picked when Bind was called with port 0.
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
    // The socket has a source address to read only after connect has chosen a route, hence the
    // order of the two calls.
    const bool routed = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    // The address is already copied into local, so the socket can go on success and failure alike.
    close(fd);
    return routed ? static_cast<int32_t>(ntohl(local.sin_addr.s_addr)) : 0;
}
