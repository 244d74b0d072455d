/*
 * Writes bits through a bit stream into a memory bank, then checks the raw bytes or reads them
 * back through a second stream. Bits collect in a pending byte that reaches the bank when it is
 * full, flushed or closed, so the tests flush or close before they look at a partial byte. The
 * last test covers the flag helpers, which work on masks held in an integer.
 */
#include "engine/bit_flags.h"
#include "engine/bit_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>

namespace {

// The base stream and the bit stream share one bank, so a test can compare the bit position with
// the byte position and inspect the stored bytes. The members are initialised in order, each from
// the one before.
struct BitStreamFixture {
    std::shared_ptr<TBank> bank = std::make_shared<TBank>();
    std::shared_ptr<TBankStream> base = TBankStream::Create(bank);
    std::shared_ptr<TBitStream> bits = CreateBitStream(base);

    // A fresh bit stream reading what was written.
    std::shared_ptr<TBitStream> Reader() const { return TBitStream::Create(TBankStream::Create(bank)); }
};

TEST(BitStreamTest, BitsFillAByteFromTheLowEnd)
{
    BitStreamFixture f;
    // The first bit has weight 1 and the third weight 4, so 1, 0, 1 gives 5. Until Close the byte
    // is pending, and the base stream stays at 0.
    for (int bit : {1, 0, 1}) WriteBit(*f.bits, bit);
    EXPECT_EQ(f.base->Pos(), 0);
    EXPECT_EQ(f.bits->Pos(), 1);  // the pending byte counts
    EXPECT_EQ(f.bits->Size(), 1);
    f.bits->Close();
    EXPECT_EQ(f.bank->Bytes, std::vector<uint8_t>{5});
}

TEST(BitStreamTest, TheEighthBitEmitsTheByte)
{
    BitStreamFixture f;
    // Only the last of the eight bits is set. It lands in the highest place, giving 0x80.
    for (int i = 0; i < 8; ++i) f.bits->WriteBit(i == 7);
    EXPECT_EQ(f.bank->Bytes, std::vector<uint8_t>{0x80});
    EXPECT_EQ(f.bits->Pos(), f.base->Pos());
    f.bits->FlushBits();  // nothing pending: no extra byte
    EXPECT_EQ(f.bank->Size(), 1u);
}

TEST(BitStreamTest, BitIntsRoundTripWithASignBit)
{
    BitStreamFixture f;
    WriteBitInt(*f.bits, 5, 4);
    f.bits->FlushBits();
    EXPECT_EQ(f.bank->Bytes, std::vector<uint8_t>{5});  // bits 1, 0, 1 then sign 0
    EXPECT_EQ(ReadBitInt(*f.Reader(), 4), 5);

    // The width includes the sign bit: four bits leave three for the magnitude, so 7 and -7 are
    // the extremes. A width of 1 still returns 1, so it has no room for a sign.
    const struct {
        int32_t value;
        int n;
    } cases[] = {{0, 4}, {7, 4}, {-7, 4}, {-1, 2}, {1, 1}, {0, 1}, {-5, 4}, {INT32_MAX, 32}, {-INT32_MAX, 32}, {-300, 12}};
    BitStreamFixture all;
    for (const auto& c : cases) all.bits->WriteBitInt(c.value, c.n);
    all.bits->Close();
    // The stream stores no widths, so the reader must ask for the same ones in the same order.
    auto reader = all.Reader();
    for (const auto& c : cases) EXPECT_EQ(reader->ReadBitInt(c.n), c.value) << c.value << " in " << c.n << " bits";
}

TEST(BitStreamTest, EveryByteRoundTripsAlignedOrNot)
{
    std::vector<uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    // At offset 3 each byte straddles two stored bytes, and the last one is completed only by
    // Close.
    for (int offset : {0, 3}) {
        SCOPED_TRACE("bit offset " + std::to_string(offset));
        BitStreamFixture f;
        for (int i = 0; i < offset; ++i) f.bits->WriteBit(1);
        EXPECT_EQ(f.bits->Write(bytes.data(), 256), 256);
        f.bits->Close();
        if (offset == 0) {
            EXPECT_EQ(f.bank->Bytes, bytes);  // aligned bytes pass through unchanged
        }

        auto reader = f.Reader();
        for (int i = 0; i < offset; ++i) EXPECT_EQ(reader->ReadBit(), 1);
        std::vector<uint8_t> back(256);
        EXPECT_EQ(reader->Read(back.data(), 256), 256);
        EXPECT_EQ(back, bytes);
    }
}

TEST(BitStreamTest, ReadingStopsAtTheEnd)
{
    BitStreamFixture f;
    f.bits->WriteByte(0xAB);
    f.bits->Close();
    auto reader = f.Reader();
    uint8_t back[4] = {};
    // One byte is stored and four are requested, so the block read returns a short count of 1.
    // Reading a single bit past the end throws instead.
    EXPECT_EQ(reader->Read(back, 4), 1);
    EXPECT_EQ(back[0], 0xAB);
    EXPECT_THROW(reader->ReadBit(), TStreamReadException);
}

TEST(BitStreamTest, FlagBits)
{
    // The second argument is a mask, not a bit number, and all its bits must be set. 6 contains 2
    // and 6, but 3 also needs bit 1, which 6 lacks.
    EXPECT_EQ(GetBit(6, 2), 1);
    EXPECT_EQ(GetBit(6, 3), 0);
    EXPECT_EQ(GetBit(6, 6), 1);
    int32_t flags = 4;
    SetBit(flags, 1);
    EXPECT_EQ(flags, 5);
}

}  // namespace
