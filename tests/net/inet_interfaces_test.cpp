/*
 * Compares the interface listing with known loopback values, then checks the hardware fingerprint
 * twice: over hand-built interfaces with a known digest, and over the interfaces of the machine
 * running the test.
 */
#include "net/inet_interfaces.h"

#include "engine/digest.h"

#include <gtest/gtest.h>

namespace {

TEST(InetInterfacesTest, LoopbackIsListedWithItsAddressAndMask)
{
    const auto loopback = GetInetInterface("LO");
    ASSERT_TRUE(loopback);
    EXPECT_EQ(loopback->name, "lo");
    EXPECT_EQ(loopback->address, 0x7f000001);
    EXPECT_EQ(loopback->netmask, static_cast<int32_t>(0xff000000));
    EXPECT_EQ(loopback->broadcast, 0x7fffffff);
    EXPECT_EQ(loopback->MACAddressString, "00:00:00:00:00:00");
    EXPECT_NE(loopback->flags, 0);
}

TEST(InetInterfacesTest, FingerprintIsTheSha1OfTheHardwareAddressDigits)
{
    auto loopback = std::make_shared<TInet>();
    loopback->SetMACAddress({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FingerprintOf({loopback}), SHA1("000000000000"));

    auto card = std::make_shared<TInet>();
    card->SetMACAddress({0xde, 0xad, 0xbe, 0xef, 0x00, 0x0a});
    EXPECT_EQ(card->MACAddressString, "de:ad:be:ef:00:0a");
    // An interface whose hardware address was never set adds no digits: the hashed text is
    // loopback's twelve zeros followed directly by card's twelve capitals.
    auto noHardware = std::make_shared<TInet>();
    EXPECT_EQ(FingerprintOf({loopback, noHardware, card}), SHA1("000000000000DEADBEEF000A"));
}

TEST(InetInterfacesTest, FingerprintIsStableAndHasTwentyBytes)
{
    HardwareFingerprint.clear();
    const std::string first = GetHardwareFingerprint();
    // Forty characters are two hex digits for each of the 20 bytes.
    EXPECT_EQ(first.size(), 40u);
    EXPECT_EQ(FingerprintOf(GetInetInterfaces()), first);
    EXPECT_EQ(GetHardwareFingerprintArray().size(), 20u);
}

}  // namespace
