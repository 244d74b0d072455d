/*
 * Checks the bank codec against zlib itself and against bytes worked out by hand. A compressed
 * bank is a four-byte little-endian size followed by a zlib stream, and decompression takes a cap
 * on the size it may produce. The tests go from round trips to byte equality with zlib, then to
 * damaged input, where the expected answer is a null result. The last tests cover the XOR
 * scrambling, which throws on an empty key when there is data, and the integer-to-bank conversion.
 */
#include "engine/bank_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <zlib.h>

namespace {

// Fills byte i with i * 7 modulo 251, so byte 36 is 252 % 251 = 1. The sequence repeats after 251
// bytes, which gives zlib something to compress while neighbouring bytes still differ.
TBank PatternBank(std::size_t size)
{
    TBank bank(size);
    for (std::size_t i = 0; i < size; ++i) bank.Bytes[i] = static_cast<uint8_t>((i * 7) % 251);
    return bank;
}

// Overwrites the size prefix and leaves the zlib data alone. The low byte goes first, so 1001
// (0x3E9) becomes E9 03 00 00. The bank must already hold at least four bytes.
void PokeDeclaredSize(TBank& bank, uint32_t size)
{
    for (int i = 0; i < 4; ++i) bank.Bytes[i] = static_cast<uint8_t>(size >> (8 * i));
}

TEST(BankCodecTest, CompressedBanksRoundTripAtEveryLevel)
{
    for (int level : {0, 1, 6, 9}) {
        for (std::size_t size : {0u, 1u, 5000u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " size " + std::to_string(size));
            const TBank plain = PatternBank(size);
            auto packed = CompressBank(plain, level);
            ASSERT_GE(packed->Size(), 4u);
            // Two bytes are enough to check here because the largest size is 5000, or 0x1388,
            // stored as 88 13.
            EXPECT_EQ(packed->Bytes[0], size & 0xff);
            EXPECT_EQ(packed->Bytes[1], (size >> 8) & 0xff);
            // The cap equals the real size, so each round trip also shows that the limit is
            // inclusive.
            auto unpacked = DecompressBank(*packed, size);
            ASSERT_NE(unpacked, nullptr);
            EXPECT_EQ(unpacked->Bytes, plain.Bytes);
        }
    }
}

// Peers and stored files hold these bytes: a compression after others of any size and level
// writes exactly what zlib's one-call compression writes.
TEST(BankCodecTest, CompressedBytesAreZlibsOwnWhateverCameBefore)
{
    // Noise that hardly compresses, and more of it than zlib's 32 KiB window holds. The generator
    // relies on uint32_t wrapping around, and the top byte of each state is used.
    TBank noisy(70000);
    uint32_t seed = 1;
    for (auto& byte : noisy.Bytes) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    // The order matters: large, small and empty inputs alternate with changes of level, so state
    // left over from one compression would show in the bytes of the next.
    const struct {
        int Level;
        TBank Plain;
    } cases[] = {{5, noisy}, {5, PatternBank(300)}, {5, TBank()}, {9, noisy}, {0, PatternBank(5000)},
                 {5, PatternBank(13000)}, {-1, noisy}, {5, PatternBank(1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.Level) + " size " + std::to_string(c.Plain.Size()));
        // On entry length is the room in the buffer, and compress2 replaces it with the bytes
        // written. That is why expected is cut to length before the comparison.
        uLongf length = compressBound(static_cast<uLong>(c.Plain.Size()));
        std::vector<uint8_t> expected(length);
        ASSERT_EQ(compress2(expected.data(), &length, c.Plain.Buf(), c.Plain.Size(), c.Level), Z_OK);
        expected.resize(length);
        const auto packed = CompressBank(c.Plain, c.Level);
        // Skips the four-byte size prefix, which zlib's own output does not have.
        EXPECT_EQ(std::vector<uint8_t>(packed->Bytes.begin() + 4, packed->Bytes.end()), expected);
    }
    // zlib accepts levels -1 to 9, so these two lie just outside the range at either end.
    for (int level : {-2, 10}) EXPECT_THROW(CompressBank(PatternBank(10), level), std::runtime_error) << level;
}

TEST(BankCodecTest, EmptyBankIsAZeroSizeAndAZlibStreamOfNothing)
{
    auto packed = CompressBank(TBank(), 6);
    ASSERT_GT(packed->Size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(packed->Bytes.begin(), packed->Bytes.begin() + 4), std::vector<uint8_t>(4, 0));
    // With length 0 there is no room for output, so Z_OK means the stream ends without producing a
    // byte. The sink only gives zlib a valid address.
    uint8_t sink = 0;
    uLongf length = 0;
    EXPECT_EQ(uncompress(&sink, &length, packed->Buf() + 4, packed->Size() - 4), Z_OK);
    auto unpacked = DecompressBank(*packed, 0);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(unpacked->Size(), 0u);
}

TEST(BankCodecTest, HostileCompressedBanksFailCleanly)
{
    const TBank plain = PatternBank(1000);
    const auto good = CompressBank(plain, 6);

    auto lyingLarger = std::make_shared<TBank>(*good);
    PokeDeclaredSize(*lyingLarger, 1001);  // the data holds fewer bytes than declared
    auto lyingSmaller = std::make_shared<TBank>(*good);
    PokeDeclaredSize(*lyingSmaller, 999);  // the data holds more bytes than declared
    auto corrupt = std::make_shared<TBank>(*good);
    // XOR with a non-zero value is certain to change the byte, and the middle position lies well
    // past the size prefix.
    corrupt->Bytes[good->Size() / 2] ^= 0x5a;
    auto truncated = std::make_shared<TBank>(*good);
    // The last four bytes of a zlib stream are its Adler-32 checksum, so losing ten removes the
    // checksum and some of the compressed data before it.
    truncated->Resize(good->Size() - 10);
    auto huge = std::make_shared<TBank>(*good);
    PokeDeclaredSize(*huge, 0xffffffffu);
    const TBank tooShort(3), empty;

    // The cases hold references, so the banks above must stay alive until the loop ends.
    struct Case {
        const char* name;
        const TBank& bank;
        std::size_t cap;
    } cases[] = {
        {"declared size above the cap", *good, 999},
        {"absurd declared size", *huge, 1u << 20},
        // Refused before the memory is claimed: 4 GiB cannot come out of a few hundred bytes.
        {"declared size beyond what the data can inflate to", *huge, SIZE_MAX},
        {"declared size above the real length", *lyingLarger, 1u << 20},
        {"declared size below the real length", *lyingSmaller, 1u << 20},
        {"corrupt zlib data", *corrupt, 1u << 20},
        {"truncated zlib data", *truncated, 1u << 20},
        {"shorter than the size prefix", tooShort, 1u << 20},
        {"empty", empty, 1u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecompressBank(c.bank, c.cap), nullptr);
    }
    EXPECT_NE(DecompressBank(*good, 1000), nullptr);  // a cap equal to the size is enough
}

// With the one-byte key 0x41 the expected bytes follow directly: 00 gives 41, 41 gives 00, FF
// gives BE and 10 gives 51. XOR undoes itself, so decrypting with the same key restores the data.
TEST(BankCodecTest, ScramblingXorsWithTheRepeatingKey)
{
    const TBank plain(std::vector<uint8_t>{0x00, 0x41, 0xff, 0x10});
    auto withA = EncryptBank(plain, "A");
    EXPECT_EQ(withA->Bytes, (std::vector<uint8_t>{0x41, 0x00, 0xbe, 0x51}));

    const TBank data = PatternBank(300);
    // C5 81 is the UTF-8 form of U+0141, so the third key mixes a two-byte character with a plain
    // one.
    for (const std::string key : {"secret", "A", "\xC5\x81x"}) {
        auto scrambled = EncryptBank(data, key);
        EXPECT_NE(scrambled->Bytes, data.Bytes);
        EXPECT_EQ(DecryptBank(*scrambled, key)->Bytes, data.Bytes);
    }
    EXPECT_EQ(EncryptBank(plain, "\xC5\x81")->Bytes, withA->Bytes);  // only the low 8 bits of U+0141 count
}

// With no bytes to scramble the key is never needed, so an empty bank passes. Three bytes with no
// key must throw in both directions.
TEST(BankCodecTest, EmptyKeyIsAnErrorOnlyWhenThereIsData)
{
    EXPECT_EQ(EncryptBank(TBank(), "")->Size(), 0u);
    EXPECT_THROW(EncryptBank(TBank(3), ""), std::invalid_argument);
    EXPECT_THROW(DecryptBank(TBank(3), ""), std::invalid_argument);
}

TEST(BankCodecTest, IntToBankIsLittleEndian)
{
    EXPECT_EQ(IntToBank(0x01020304)->Bytes, (std::vector<uint8_t>{4, 3, 2, 1}));
    // -2 is FFFFFFFE in two's complement, so FE comes first.
    EXPECT_EQ(IntToBank(-2)->Bytes, (std::vector<uint8_t>{0xfe, 0xff, 0xff, 0xff}));
}

}  // namespace
