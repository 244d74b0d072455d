// Plain datagrams on loopback, and the source address a route gives.
#include "net/tcp_socket.h"
#include "net/udp_socket.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t LOOPBACK = 0x7F000001;

TEST(UdpSocket, DatagramsCarryTheirSenderAndAreCutToTheAskedSize)
{
    auto a = TUdpSocket::Bind("127.0.0.1");
    auto b = TUdpSocket::Bind("127.0.0.1");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(b->Receive()) << "nothing waits yet";
    ASSERT_TRUE(a->SendTo(LOOPBACK, b->LocalPort(), "hello"));
    std::optional<TDatagram> got;
    // Receive does not wait for a datagram, so it is asked up to 1000 times; the size 3 cuts
    // "hello" to "hel".
    for (int i = 0; i < 1000 && !got; ++i) got = b->Receive(3);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Bytes, "hel");
    EXPECT_EQ(got->Host, LOOPBACK);
    EXPECT_EQ(got->Port, a->LocalPort());
}

TEST(UdpSocket, BindingAnAddressInUseOrNotAnAddressFails)
{
    auto a = TUdpSocket::Bind("127.0.0.1");
    ASSERT_TRUE(a);
    // a still holds its port here, so a second bind to that number must fail.
    EXPECT_FALSE(TUdpSocket::Bind("127.0.0.1", a->LocalPort()));
    EXPECT_FALSE(TUdpSocket::Bind("localhost"));
}

TEST(UdpSocket, LocalAddressTowardLoopbackIsLoopback)
{
    EXPECT_EQ(DottedIP(LocalAddressToward(0x7F000002, 3478)), "127.0.0.1");
}

}  // namespace
