/*
 * Pins down hex parsing and writing, 32-bit rotation and little-endian memory access with small
 * worked values.
 */
#include "engine/hex_bytes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HexBytesTest, HexToIntReadsLeadingHexDigits)
{
    // Leading blanks are skipped and reading stops at the first character that is no hex digit: "
    // 1fZ9" gives 0x1F = 31, and "0x10" stops at the x with 0.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"  1fZ9", 31}, {"", 0}, {"zz", 0}, {"FF", 255}, {"ff", 255}, {"0x10", 0}, {"$10", 0},
        {"7fffffff", INT32_MAX}, {"FFFFFFFF", -1}, {"100000001", 1},  // wraps in 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexBytesTest, HashStringToIntArrayReadsPairs)
{
    EXPECT_EQ(HashStringToIntArray("0aff"), (std::vector<int32_t>{10, 255}));
    // A last digit without a partner is dropped.
    EXPECT_EQ(HashStringToIntArray("0aF"), (std::vector<int32_t>{10}));
    EXPECT_TRUE(HashStringToIntArray("").empty());
}

TEST(HexBytesTest, LEHexWritesBytesLowFirst)
{
    EXPECT_EQ(LEHex(1), "01000000");
    EXPECT_EQ(LEHex(0x0A0B0C0D), "0D0C0B0A");
    EXPECT_EQ(LEHex(-1), "FFFFFFFF");
}

TEST(HexBytesTest, RotationsTakeTheCountModulo32)
{
    EXPECT_EQ(Rol(1, 1), 2);
    EXPECT_EQ(Rol(1, 33), 2);
    // The top bit leaves on the left and comes back in as bit 0.
    EXPECT_EQ(Rol(INT32_MIN, 1), 1);
    EXPECT_EQ(Ror(1, 1), INT32_MIN);
    EXPECT_EQ(Ror(0x12345678, 32), 0x12345678);
    EXPECT_EQ(Ror(0x12345678, 8), 0x78123456);
}

TEST(HexBytesTest, PeekAndPokeAreLittleEndian)
{
    uint8_t buffer[10] = {};
    // Eight bytes from offset 1 fill 1 to 8, so bytes 0 and 9 must stay 0.
    LEPokeLong(buffer, 1, 0x0102030405060708);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 8);
    EXPECT_EQ(buffer[8], 1);
    EXPECT_EQ(buffer[9], 0);
    EXPECT_EQ(LEPeekInt(buffer, 1), 0x05060708);
    LEPokeLong(buffer, 0, -1);
    EXPECT_EQ(LEPeekInt(buffer, 4), -1);
}

}  // namespace
