/*
 * Checks the text helpers by feeding them literal inputs and comparing exact results, mostly from
 * tables whose failure message names the case. Number parsing is lenient: it reads the longest
 * usable prefix and yields 0 when there is none. Text is held as UTF-8, and the decoding tests
 * convert byte strings, UTF-16 and code points to and from it. The remaining tests cover
 * case-blind comparison, trimming, replacing and line wrapping.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextNumbers, IntegerFormsReadUpToTheFirstForeignCharacter)
{
    struct Case {
        const char* text;
        int64_t expected;
    };
    // Blanks come first, then a sign, then the base prefix, so "  -$ff" is -255. A digit foreign
    // to the base ends the number: "%102" reads binary 10, which is 2. A blank after the sign
    // leaves no digits, hence 0 for "- 5".
    const Case cases[] = {
        {"12abc", 12},         {"abc", 0},       {"", 0},           {"  -$ff", -255}, {"%101", 5},
        {"1e3", 1},            {"+42", 42},      {"\t\n 7", 7},     {"$FFFFFFFF", 4294967295},
        {"-9223372036854775808", INT64_MIN},     {"$", 0},          {"-", 0},         {"%102", 2},
        {"12 34", 12},         {"- 5", 0},       {"$1g", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToLong(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(TextToInt("$FFFFFFFF"), -1) << "the int keeps the low 32 bits";
    EXPECT_EQ(TextToInt("2147483648"), INT32_MIN);
}

TEST(TextNumbers, DoublesReadTheLongestNumberPrefix)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1.5", 1.5}, {"  -2.25xyz", -2.25}, {"1e3", 1000.0}, {"abc", 0.0}, {"", 0.0}, {".5", 0.5}, {"3.", 3.0}, {"1e", 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextNumbers, FloatAndDoubleTextKeepEveryDigitAndThePoint)
{
    EXPECT_EQ(FloatToText(1.0f), "1.00000000");
    EXPECT_EQ(FloatToText(0.1f), "0.100000001");
    EXPECT_EQ(FloatToText(-1099511627776.0f), "-1.09951163e+12");
    EXPECT_EQ(DoubleToText(1.0), "1.0000000000000000");
    EXPECT_EQ(DoubleToText(0.1), "0.10000000000000001");
    EXPECT_EQ(DoubleToText(-1e300), "-1.0000000000000001e+300");
    // Reading a printed value gives the same value back.
    for (float f : {0.1f, 3.4028235e38f, -1.17549435e-38f, 123456.789f})
        EXPECT_EQ(static_cast<float>(TextToDouble(FloatToText(f))), f);
}

TEST(TextDecoding, ByteOrderMarkChoosesTheEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // The byte strings with embedded zeros need an explicit length, because construction from a
    // plain literal stops at the first zero. Literals are split before "A" since a hex escape
    // would take the letter as another digit. Without a mark each byte is one Latin-1 character.
    const Case cases[] = {
        {"utf-16 le", std::string("\xFF\xFE" "A\0\xE9\0\xAC\x20", 8), "A\xC3\xA9\xE2\x82\xAC"},
        {"utf-16 be", std::string("\xFE\xFF\0A\0\xE9\x20\xAC", 8), "A\xC3\xA9\xE2\x82\xAC"},
        {"utf-16 le pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"utf-16 lone surrogate", std::string("\xFF\xFE\x3D\xD8", 4), "\xEF\xBF\xBD"},
        {"utf-8", "\xEF\xBB\xBF" "A\xC3\xA9", "A\xC3\xA9"},
        {"utf-8 malformed", "\xEF\xBB\xBF" "a\xC3(", "a\xEF\xBF\xBD("},
        {"latin-1", "A\xE9\xFF", "A\xC3\xA9\xC3\xBF"},
        {"latin-1 lone ff", "\xFF", "\xC3\xBF"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeTextBytes(c.bytes), c.expected) << c.name;
}

TEST(TextDecoding, TextAboveLatin1RoundTripsThroughUtf16AndNarrowsToLowBits)
{
    const std::string text = "z\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // z, e-acute, euro, emoji
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    EXPECT_EQ(Utf8ToUtf16(text).size(), 5u);
    EXPECT_EQ(CodePointsToUtf8(Utf8ToCodePoints(text)), text);
    // Narrowing keeps the low byte of each code point: the euro U+20AC becomes AC and the emoji
    // U+1F600 becomes 00, so only text up to U+00FF survives the way back.
    EXPECT_EQ(NarrowToBytes(text), std::string("z\xE9\xAC\x00", 4));
    EXPECT_EQ(BytesToText(NarrowToBytes("z\xC3\xA9")), "z\xC3\xA9");
}

TEST(TextHelpers, CaseAndTrim)
{
    EXPECT_TRUE(EqualsIgnoreCase("Game:Port", "gAME:pORT"));
    // Equal keys must not compare as less, or an ordered container would hold both spellings.
    EXPECT_FALSE(TCaseInsensitiveLess()("ABC", "abc"));
    EXPECT_TRUE(TCaseInsensitiveLess()("abc", "ABD"));
    EXPECT_EQ(Trim(" \t\x01 x y \r\n"), "x y");
    EXPECT_EQ(ReplaceAll("a\\b\\c", "\\", "/"), "a/b/c");
    EXPECT_TRUE(StartsWithIgnoreCase("PAK::x", "pak::"));
}

// A message box takes lines no longer than a screen is wide: long ones break at blanks, and a
// path longer than a line stays whole.
TEST(TextHelpers, WrapAtBlanksBreaksLongLinesAtTheirLastBlank)
{
    // "exactly ten" has 11 characters, one over the limit of 10, so it breaks, while "three four"
    // has exactly 10 and stays. The blank at a break becomes the newline.
    const struct {
        const char *text, *wrapped;
    } cases[] = {
        {"", ""},
        {"short line", "short line"},
        {"exactly ten", "exactly\nten"},
        {"0123456789", "0123456789"},
        {"one two three four", "one two\nthree four"},
        {"Game:Port in /home/ann/.local/share/x.ini is 'abc'", "Game:Port\nin\n/home/ann/.local/share/x.ini\nis 'abc'"},
        {"first line\nsecond and longer line\n", "first line\nsecond and\nlonger\nline\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapAtBlanks(c.text, 10), c.wrapped) << c.text;
}

}  // namespace
