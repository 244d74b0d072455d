// The packet frame: ID byte (+128 when compressed), u16 length, payload; the catalogue's names
// and channels; what a receiver does with a frame that does not hold together.
#include "engine/bank_codec.h"
#include "engine/log_capture.h"
#include "net/network.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"

#include <gtest/gtest.h>

namespace {

// Sends into a fresh bank, so the returned bytes are exactly one frame.
std::vector<uint8_t> Frame(int id, const std::vector<uint8_t>& payload)
{
    auto packet = TPacket::Create(id);
    packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
    TBankStream out(std::make_shared<TBank>());
    EXPECT_TRUE(packet->Send(out, 1, 0, 1));
    return out.Bank()->Bytes;
}

// Returns null when the frame is refused, so callers check the result before using it. Tests that
// need the reason call Recieve themselves.
std::shared_ptr<TPacket> Parse(const std::vector<uint8_t>& frame)
{
    auto packet = std::make_shared<TPacket>();
    TBankStream in(std::make_shared<TBank>(frame));
    return packet->Recieve(in) == 1 ? packet : nullptr;
}

// A linear congruential generator with a fixed seed gives the same bytes on every run. Only the
// top byte of each state is used, because the low bits repeat after short cycles and could let the
// data shrink.
std::vector<uint8_t> Incompressible(std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (auto& byte : bytes) byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    return bytes;
}

TEST(PacketFrame, SmallAndIncompressiblePayloadsTravelPlainAndShrinkingOnesCompressed)
{
    EXPECT_EQ(Frame(10, {}), (std::vector<uint8_t>{0x0A, 0x00, 0x00}));

    const auto noise = Incompressible(300);
    const auto plain = Frame(16, noise);
    ASSERT_EQ(plain.size(), 3 + noise.size());
    EXPECT_EQ(plain[0], 16);
    // The length is stored low byte first: 300 is 0x2C, 0x01, or 44 + 256.
    EXPECT_EQ(plain[1] | plain[2] << 8, 300);

    const std::vector<uint8_t> equal(1000, 0x41);
    const auto packed = Frame(17, equal);
    EXPECT_EQ(packed[0], 17 + 128);
    // For a compressed frame the length counts the compressed body, which starts with the size it
    // inflates to, and not the 1000 original bytes.
    const std::size_t length = packed[1] | packed[2] << 8;
    ASSERT_EQ(packed.size(), 3 + length);
    const auto inflated = DecompressBank(TBank(std::vector<uint8_t>(packed.begin() + 3, packed.end())), 1 << 20);
    ASSERT_TRUE(inflated);
    EXPECT_EQ(inflated->Bytes, equal);

    // Covers an empty, a plain and a compressed payload. The receiver must see the same ID without
    // the 128, the original bytes, and a stream standing at the start.
    for (const auto& payload : {std::vector<uint8_t>{}, noise, equal}) {
        const auto packet = Parse(Frame(17, payload));
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->ID, 17);
        EXPECT_EQ(packet->Data->Bytes, payload);
        EXPECT_EQ(packet->Stream->Pos(), 0);
    }
}

TEST(PacketFrame, APayloadThatStaysAbove65535BytesIsRefusedNotWrapped)
{
    TLogCapture log("packet_frame.log");
    auto packet = TPacket::Create(16);
    const auto noise = Incompressible(70000);
    packet->Stream->WriteBytes(noise.data(), static_cast<int64_t>(noise.size()));
    TBankStream out(std::make_shared<TBank>());
    // Cut to 16 bits, 70000 would become 4464 and the receiver would misread the rest. The refusal
    // must also leave the output empty, as half a frame would spoil what follows it.
    EXPECT_FALSE(packet->Send(out, 1, 1, 1));
    EXPECT_EQ(out.Bank()->Size(), 0u);
    EXPECT_TRUE(
        log.Contains("[ERROR]Unable to send packet 16, its payload of 70000 bytes is larger than 65535 bytes."));

    // 70000 equal bytes shrink below the limit: they go out compressed.
    packet = TPacket::Create(16);
    packet->Stream->WriteBytes(std::vector<uint8_t>(70000, 7).data(), 70000);
    const auto packed = Parse([&] {
        TBankStream framed(std::make_shared<TBank>());
        EXPECT_TRUE(packet->Send(framed, 1, 1, 1));
        return framed.Bank()->Bytes;
    }());
    ASSERT_TRUE(packed);
    // The limit applies to the bytes sent, not to the payload after inflating, so all 70000
    // arrive.
    EXPECT_EQ(packed->Data->Size(), 70000u);
}

TEST(PacketFrame, FramesThatDoNotHoldTogetherAreRefused)
{
    // Puts a correct header before the body, so that only the body can be at fault. The header
    // values are computed before the insertion, while size() is still the body's: an 8-byte body
    // for ID 7 gets 135, 8, 0.
    auto compressedFrame = [](int id, std::vector<uint8_t> body) {
        body.insert(body.begin(), {static_cast<uint8_t>(id + 128), static_cast<uint8_t>(body.size()),
                                   static_cast<uint8_t>(body.size() >> 8)});
        return body;
    };
    auto deflated = CompressBank(TBank(std::vector<uint8_t>(100, 1)), 5)->Bytes;
    // The size prefix is stored low byte first and 100 fits in its first byte, so changing that
    // byte alone is enough.
    auto lying = deflated;
    lying[0] = 99;  // declares one byte less than it inflates to
    struct TBadFrame {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    // The first three break the plain framing: no full header, 10 bytes declared with 2 present,
    // and 1 declared with 2 present. The others have a matching length and must fail while being
    // inflated.
    const std::vector<TBadFrame> frames = {
        {"shorter than the header", {0x07, 0x00}},
        {"shorter than its length", {0x07, 0x0A, 0x00, 1, 2}},
        {"longer than its length", {0x07, 0x01, 0x00, 1, 2}},
        {"4 GiB declared", compressedFrame(7, {0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C, 0x03, 0x00})},
        {"bad zlib", compressedFrame(7, {0x10, 0x00, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF})},
        {"inflates to another size", compressedFrame(7, lying)},
        {"compressed, shorter than its size prefix", compressedFrame(7, {0x01, 0x00})},
    };
    for (const auto& frame : frames) {
        auto packet = std::make_shared<TPacket>();
        TBankStream in(std::make_shared<TBank>(frame.Bytes));
        EXPECT_EQ(packet->Recieve(in), 0) << frame.Name;
        EXPECT_FALSE(packet->RejectReason.empty()) << frame.Name;
    }
    // The compression bit with nothing behind it is an empty payload, not an error.
    const auto empty = Parse({17 + 128, 0x00, 0x00});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ID, 17);
    EXPECT_EQ(empty->Data->Size(), 0u);
}

TEST(PacketFrame, CountersFollowFramesWrittenReadAndBytesSaved)
{
    TNetwork& network = CurrentNetwork();
    // The counters belong to the current network and other tests add to them as well, so only
    // differences are compared.
    const int64_t sent = network.PacketsSent, received = network.PacketsReceived, saved = network.CompressionSavings;
    const auto packed = Frame(7, std::vector<uint8_t>(1000, 0));
    ASSERT_TRUE(Parse(packed));
    EXPECT_EQ(network.PacketsSent, sent + 1);
    EXPECT_EQ(network.PacketsReceived, received + 1);
    // Savings are the payload size less the compressed body, without the 3 header bytes: a body of
    // 20 bytes would add 980.
    EXPECT_EQ(network.CompressionSavings, saved + 1000 - static_cast<int64_t>(packed.size() - 3));
}

// A packet sent to several clients is framed once; every send still writes and counts its
// frame, and a changed payload gets a new one.
TEST(PacketFrame, ResendingAPacketWritesTheSameFrameUntilItsPayloadChanges)
{
    TNetwork& network = CurrentNetwork();
    auto packet = TPacket::Create(18);
    packet->Stream->WriteBytes(std::vector<uint8_t>(500, 3).data(), 500);
    auto frameOf = [&] {
        TBankStream out(std::make_shared<TBank>());
        EXPECT_TRUE(packet->Send(out, 1, 0, 1));
        return out.Bank()->Bytes;
    };
    const int64_t sent = network.PacketsSent, saved = network.CompressionSavings;
    const auto first = frameOf();
    EXPECT_EQ(frameOf(), first);
    EXPECT_EQ(network.PacketsSent, sent + 2);
    // Both sends count the full saving, even though the second repeats the first frame.
    EXPECT_EQ(network.CompressionSavings, saved + 2 * (500 - static_cast<int64_t>(first.size() - 3)));
    // Sending must leave the packet's stream at its end: the new byte then follows the 500 and
    // makes 501, instead of overwriting the first one.
    packet->Stream->WriteByte(9);
    const auto changed = frameOf();
    EXPECT_EQ(Parse(changed)->Data->Size(), 501u);
    // Here the payload stays the same and only the ID changes, yet the next frame must carry the
    // new one.
    packet->ID = 19;
    EXPECT_EQ(frameOf()[0], 19 + 128);
}

TEST(PacketCatalogue, NamesAndChannels)
{
    struct TCatalogueRow {
        int ID;
        const char* Name;
        int Channel;
    };
    // IDs with no name, such as 0 and 22, give an empty string and channel 0 rather than an error.
    // Channel 0 alone therefore does not tell a known packet from an unknown one: ping uses it
    // too.
    const TCatalogueRow rows[] = {
        {0, "", 0},           {1, "ping", 0},          {12, "network_entity_data", 0}, {16, "world_state", 1},
        {17, "world_event", 2}, {21, "achievement_unlocked", 0}, {22, "", 0}, {30, "", 0}, {100, "", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PacketIDToString(row.ID), row.Name) << row.ID;
        EXPECT_EQ(PacketChannel(row.ID), row.Channel) << row.ID;
    }
}

}  // namespace
